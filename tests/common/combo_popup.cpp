#include "common/combo_popup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace zentrik::test {

namespace {

// Where a person clicks to open the list: anywhere on a plain list, on the arrow of an editable one.
QPoint OpeningPoint(QComboBox* combo) {
    if (!combo->isEditable())
        return combo->rect().center();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return combo->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo)
        .center();
}

bool IsOpen(QComboBox* combo) {
    return combo->view()->isVisible();
}

void MoveMouse(QWidget* widget, QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, {}, {});
    QApplication::sendEvent(widget, &move);
}

// One notch of the wheel towards the item, over the list.
void TurnWheel(QWidget* viewport, bool down) {
    const QPoint at = viewport->rect().center();
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

// The visible part of the item's row in the open list, turning the wheel until the row shows
// whole; empty when it never does. A list the screen's edge narrowed shows the rows' left part.
QRect ShowItem(QAbstractItemView* view, const QModelIndex& item) {
    QWidget* viewport = view->viewport();
    for (int notch = 0; notch <= item.model()->rowCount(); ++notch) {
        const QRect rect = view->visualRect(item);
        if (rect.top() >= 0 && rect.bottom() < viewport->height())
            return rect.intersected(viewport->rect());
        TurnWheel(viewport, rect.top() > 0);
    }
    return {};
}

// The corner of the list farthest from a global point: a pointer that travels there has left
// the spot where it opened the list, as a hand does on its way to an item.
QPoint FarCorner(QWidget* viewport, QPoint global) {
    const QRect r = viewport->rect();
    QPoint best = r.topLeft();
    for (QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        if ((viewport->mapToGlobal(corner) - global).manhattanLength() >
            (viewport->mapToGlobal(best) - global).manhattanLength())
            best = corner;
    return best;
}

} // namespace

void ChooseByMouse(QComboBox* combo, int index) {
    ASSERT_TRUE(combo->isVisible()) << combo->objectName().toStdString() << " is not showing";
    ASSERT_TRUE(index >= 0 && index < combo->count()) << index;
    const QPoint opening = OpeningPoint(combo);
    QTest::mouseClick(combo, Qt::LeftButton, {}, opening);
    ASSERT_TRUE(IsOpen(combo)) << combo->objectName().toStdString() << ": the click did not open the list";
    QAbstractItemView* view = combo->view();
    const QRect rect =
        ShowItem(view, combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex()));
    ASSERT_FALSE(rect.isEmpty()) << "item " << index << " never showed in the list";
    QWidget* viewport = view->viewport();
    MoveMouse(viewport, FarCorner(viewport, combo->mapToGlobal(opening)));
    MoveMouse(viewport, rect.center());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rect.center());
    EXPECT_FALSE(IsOpen(combo)) << combo->objectName().toStdString()
                                << ": the click on the item left the list open";
}

void ChooseByKeys(QComboBox* combo, int index) {
    ASSERT_TRUE(combo->isVisible()) << combo->objectName().toStdString() << " is not showing";
    ASSERT_TRUE(index >= 0 && index < combo->count()) << index;
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(IsOpen(combo)) << combo->objectName().toStdString() << ": Alt+Down did not open the list";
    QAbstractItemView* view = combo->view();
    QTest::keyClick(view, Qt::Key_Home);
    for (int step = 0; step < index; ++step)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(IsOpen(combo)) << combo->objectName().toStdString() << ": Enter left the list open";
}

void Choose(QComboBox* combo, int index, TChooseBy by) {
    by == TChooseBy::Mouse ? ChooseByMouse(combo, index) : ChooseByKeys(combo, index);
}

const char* ChooseByName(TChooseBy by) {
    return by == TChooseBy::Mouse ? "mouse" : "keys";
}

} // namespace zentrik::test
