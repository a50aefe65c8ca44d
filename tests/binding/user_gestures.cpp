#include "user_gestures.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QMenu>

namespace zentrik::test {

namespace {

// Where a person clicks to type in the field: a spin box on its text, a text area on its page.
QWidget* TypingSpot(QWidget* field) {
    if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(field))
        return spinBox->findChild<QLineEdit*>();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(field))
        return edit->viewport();
    return field;
}

} // namespace

void ClickMenuAction(QAction* action, const std::function<void()>& afterward) {
    QToolButton* button = nullptr;
    QMenu* menu = nullptr;
    for (QObject* shown : action->associatedObjects()) {
        menu = qobject_cast<QMenu*>(shown);
        button = menu ? qobject_cast<QToolButton*>(menu->parentWidget()) : nullptr;
        if (button)
            break;
    }
    ASSERT_NE(button, nullptr) << "no menu button for " << action->objectName().toStdString();
    QTimer::singleShot(0, [menu, action, afterward] {
        ASSERT_TRUE(menu->isVisible()) << "the click did not open the menu";
        if (afterward)
            QTimer::singleShot(0, afterward);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        if (menu->isVisible()) {
            ADD_FAILURE() << "the click on " << action->objectName().toStdString() << " left the menu open";
            menu->close();
        }
    });
    Click(button);
}

void DoubleClickRow(QAbstractItemView* view, int row) {
    const QModelIndex cell = view->model()->index(row, 0);
    view->scrollTo(cell);
    const QPoint at = view->visualRect(cell).center();
    // Qt delivers a double click as a click, then the double-click press and its release.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

void TypeOverField(QWidget* field, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    TypeOver(field, lines.front(), TypingSpot(field));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QTest::keyClick(field, Qt::Key_Return);
        TypeKeys(field, lines[i]);
    }
}

void TypeOverAndLeave(QWidget* field, const QString& text) {
    TypeOverField(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

} // namespace zentrik::test
