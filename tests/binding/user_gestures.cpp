#include "user_gestures.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zentrik::test {

void Click(QWidget* widget) {
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString() << " is not showing";
    QTest::mouseClick(widget, Qt::LeftButton);
}

void ClickAction(QAction* action) {
    for (QObject* shown : action->associatedObjects()) {
        auto* button = qobject_cast<QToolButton*>(shown);
        if (button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no showing button for " << action->objectName().toStdString();
}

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

// The middle of the box or circle a person clicks; a wide check box's own middle may lie past its text.
QPoint IndicatorCentre(QAbstractButton* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const auto element =
        qobject_cast<QRadioButton*>(box) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
    return box->style()->subElementRect(element, &option, box).center();
}

void ClickToState(QAbstractButton* box, bool checked) {
    ASSERT_TRUE(box->isVisible()) << box->objectName().toStdString() << " is not showing";
    if (box->isChecked() != checked)
        QTest::mouseClick(box, Qt::LeftButton, {}, IndicatorCentre(box));
    EXPECT_EQ(box->isChecked(), checked) << box->objectName().toStdString();
}

void TypeInto(QWidget* field, const QString& text) {
    // A spin box's middle may lie on its arrows when it is narrow; a person clicks on its text.
    auto* spinBox = qobject_cast<QAbstractSpinBox*>(field);
    Click(spinBox ? spinBox->findChild<QLineEdit*>() : field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Delete);
        return;
    }
    // A line break is the Return key.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, lines[i]);
    }
}

void TypeAndLeave(QWidget* field, const QString& text) {
    TypeInto(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

namespace {

// The middle of the cell, scrolled into the view as a person scrolls to it; null when it never shows.
QPoint CellCentre(QAbstractItemView* view, int row, int column) {
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    const QRect rect = view->visualRect(index).intersected(view->viewport()->rect());
    return rect.isEmpty() ? QPoint() : rect.center();
}

} // namespace

void ClickCell(QAbstractItemView* view, int row, int column) {
    const QPoint at = CellCentre(view, row, column);
    ASSERT_FALSE(at.isNull()) << "cell " << row << "," << column << " is not showing";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

void DoubleClickCell(QAbstractItemView* view, int row, int column) {
    const QPoint at = CellCentre(view, row, column);
    ASSERT_FALSE(at.isNull()) << "cell " << row << "," << column << " is not showing";
    // Qt delivers a double click as a click, then the double-click press and its release.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

} // namespace zentrik::test
