#include "dialog_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyleOptionButton>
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

QPoint ClickPoint(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    if (qobject_cast<QCheckBox*>(button))
        return button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button).center();
    if (qobject_cast<QRadioButton*>(button))
        return button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center();
    return button->rect().center();
}

// Selects the field's text the way a person does before typing over it.
void TypeOver(QWidget* field, const QString& text, Qt::Key end) {
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
    QTest::keyClick(field, end);
}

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

} // namespace

void Click(QAbstractButton* button) {
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString() << " is not showing";
    QTest::mouseClick(button, Qt::LeftButton, {}, ClickPoint(button));
}

void ClickAction(QAction* action) {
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
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                });
                Click(button);
                return;
            }
            OpenMenu(menu);
            if (menu->isVisible())
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    FAIL() << action->objectName().toStdString() << " shows on no tool button and in no menu";
}

void ClickRow(QAbstractItemView* view, int row) {
    const QModelIndex cell = view->model()->index(row, 0, view->rootIndex());
    ASSERT_TRUE(cell.isValid()) << row;
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
}

void Type(QLineEdit* edit, const QString& text, Qt::Key end) {
    TypeOver(edit, text, end);
}

void Type(QAbstractSpinBox* edit, const QString& text, Qt::Key end) {
    TypeOver(edit, text, end);
}

} // namespace zentrik::test
