#include "user_input.h"

#include <QMenu>
#include <QMenuBar>

namespace zentrik::test {

namespace {

// The tool button of the menu's window that drops the menu down, if one does.
QToolButton* MenuButton(QMenu* menu) {
    QWidget* owner = menu->parentWidget();
    if (!owner)
        return nullptr;
    for (QToolButton* button : owner->window()->findChildren<QToolButton*>())
        if (button->menu() == menu && button->isVisible())
            return button;
    return nullptr;
}

// Opens the menu from the menu bar, or from the menu it hangs in.
void OpenMenu(QMenu* menu) {
    QAction* opener = menu->menuAction();
    for (QObject* shown : opener->associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(shown); bar && bar->isVisible()) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(opener).center());
            break;
        }
        if (auto* parent = qobject_cast<QMenu*>(shown)) {
            OpenMenu(parent);
            QTest::mouseClick(parent, Qt::LeftButton, {}, parent->actionGeometry(opener).center());
            break;
        }
    }
    ASSERT_TRUE(menu->isVisible()) << menu->title().toStdString() << " did not open";
}

// Clicks the action in the open menu, which closes it.
void ChooseInMenu(QMenu* menu, QAction* action, const std::function<void()>& afterward) {
    if (afterward)
        QTimer::singleShot(0, afterward);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    if (menu->isVisible()) {
        ADD_FAILURE() << "the click on " << action->objectName().toStdString() << " left the menu open";
        menu->close();
    }
}

} // namespace

void ClickCommand(QAction* action, const std::function<void()>& afterward) {
    if (QToolButton* button = VisibleButtonOf(action)) {
        if (afterward)
            QTimer::singleShot(0, afterward);
        Click(button);
        return;
    }
    for (QObject* shown : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(shown)) {
            if (QToolButton* button = MenuButton(menu)) {
                // The button's press runs the menu's own loop: the item is clicked inside it.
                QTimer::singleShot(0, menu, [menu, action, afterward] {
                    if (!menu->isVisible()) {
                        ADD_FAILURE() << menu->objectName().toStdString() << " did not open";
                        return;
                    }
                    ChooseInMenu(menu, action, afterward);
                });
                Click(button);
                return;
            }
            OpenMenu(menu);
            if (menu->isVisible())
                ChooseInMenu(menu, action, afterward);
            return;
        }
    FAIL() << action->objectName().toStdString() << " shows on no tool button and in no menu";
}

} // namespace zentrik::test
