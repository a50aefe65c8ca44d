#include "dialog_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zentrik::test {

DialogFixture::DialogFixture() {
    startUp.emplace();
}

void DialogFixture::CopyLanguageFile(const QString& name) {
    QDir().mkpath(folder.FilePath("Language"));
    QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/" + name,
                folder.FilePath("Language/" + name));
}

void DialogFixture::StartWithSettings(const QString& elements) {
    startUp.reset();
    QFile settings(folder.FilePath("Setting.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write(("<Zentrik><FirstRun>0</FirstRun>" + elements + "</Zentrik>").toUtf8());
    settings.close();
    startUp.emplace();
}

QString DialogFixture::ReadSettings() const {
    QFile settings(folder.FilePath("Setting.ini"));
    return settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll()) : QString();
}

void AnswerNextModal(std::function<void(QWidget*)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            AnswerNextModal(std::move(answer));
            return;
        }
        answer(modal);
    });
}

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

void ChooseInMenu(QMenu* menu, QAction* action) {
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

} // namespace

void ClickCommand(QAction* action) {
    for (QObject* shown : action->associatedObjects()) {
        auto* button = qobject_cast<QToolButton*>(shown);
        if (button && button->isVisible()) {
            Click(button);
            return;
        }
    }
    for (QObject* shown : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(shown)) {
            if (QToolButton* button = MenuButton(menu)) {
                // The button's press runs the menu's own loop: the item is clicked inside it.
                QTimer::singleShot(0, menu, [menu, action] {
                    EXPECT_TRUE(menu->isVisible()) << menu->objectName().toStdString() << " did not open";
                    ChooseInMenu(menu, action);
                });
                Click(button);
                return;
            }
            OpenMenu(menu);
            if (menu->isVisible())
                ChooseInMenu(menu, action);
            return;
        }
    FAIL() << action->objectName().toStdString() << " shows on no tool button and in no menu";
}

void Type(QWidget* field, const QString& text, Qt::Key end) {
    TypeOver(field, text);
    QTest::keyClick(field, end);
}

} // namespace zentrik::test
