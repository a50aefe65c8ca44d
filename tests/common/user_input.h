#pragma once

#include "common/combo_popup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace zentrik::test {

// A person's gestures in a window, sent as Qt delivers them. The window must be showing.

// Types the text into the widget one key at a time. QTest's own typing knows only Latin-1 keys, so
// every character beyond ASCII goes as a key event that carries the character alone.
inline void TypeKeys(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Clicks into the field, selects what it holds and types the text over it (an empty text erases).
inline void TypeOver(QWidget* field, const QString& text, QWidget* clicked = nullptr) {
    QTest::mouseClick(clicked ? clicked : field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    TypeKeys(field, text);
}
inline void TypeOver(QPlainTextEdit* edit, const QString& text) {
    TypeOver(edit, text, edit->viewport());
}

// A left click in the middle of a button, or on a check box's square: a check box stretched over
// a row takes clicks on its square and its text only.
inline void Click(QAbstractButton* button) {
    ASSERT_TRUE(button->isVisible()) << button->text().toStdString();
    QPoint point = button->rect().center();
    if (qobject_cast<QCheckBox*>(button))
        point.setX(button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) / 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, point);
}

// Clicks the check box when its tick differs from the one wanted.
inline void Tick(QAbstractButton* box, bool ticked) {
    if (box->isChecked() != ticked)
        Click(box);
    ASSERT_EQ(box->isChecked(), ticked) << box->text().toStdString();
}

// Chooses the item that shows the text in the drop-down's open list.
inline void ChooseText(QComboBox* combo, const QString& text, TChooseBy by = TChooseBy::Mouse) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    Choose(combo, index, by);
}

// Presses Return in a field of a dialog. A window that Return opens over the dialog is a failure
// and is closed, so the test fails instead of waiting for an answer.
inline void PressReturn(QWidget* field) {
    QTimer::singleShot(0, [dialog = QPointer<QWidget>(field->window())] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || !modal || modal == dialog)
            return;
        ADD_FAILURE() << "Return opened " << modal->metaObject()->className();
        modal->close();
    });
    QTest::keyClick(field, Qt::Key_Return);
}

// The tool button that shows the action in a showing window, or null.
inline QToolButton* VisibleButtonOf(QAction* action) {
    for (QObject* shown : action->associatedObjects()) {
        auto* button = qobject_cast<QToolButton*>(shown);
        if (button && button->isVisible())
            return button;
    }
    return nullptr;
}

// Clicks the tool button that shows the action on the window's bar.
inline void ClickAction(QAction* action) {
    QToolButton* button = VisibleButtonOf(action);
    ASSERT_NE(button, nullptr) << action->text().toStdString() << " has no visible button";
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the tool button that shows the command in a showing window, or else chooses it in its
// menu, opened from the menu bar or from the tool button that drops it down. A menu runs its own
// event loop, so what the command opens is answered by `afterward`, which runs once that window's
// event loop runs.
void ClickCommand(QAction* action, const std::function<void()>& afterward = {});

// Clicks a cell of an item view, scrolled into sight first.
inline void ClickCell(QAbstractItemView* view, const QModelIndex& cell) {
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
}

// Clicks the first cell of the view's row.
inline void ClickRow(QAbstractItemView* view, int row) {
    ClickCell(view, view->model()->index(row, 0));
}

} // namespace zentrik::test
