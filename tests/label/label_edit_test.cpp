/*
 * Exercises the editing commands of TLabelPrint without painting anything: adding, copying and
 * deleting elements, selecting by click and rubber band, moving, sizing, aligning, spacing and
 * ordering. The tests place shapes at known edges in millimetres, set selection and current
 * element by hand, run a command and compare edges, flags and list order. Two pieces of state run
 * through them: the Selected flag of each element and the document's CurPrintItem, which can
 * differ. IsModified and the length of listContent show whether a command counts as an edit and
 * whether it records a snapshot.
 */
#include "label/document/label_print.h"
#include "label/elements/label_convert.h"
#include "label/elements/label_line.h"
#include "label/elements/label_rect.h"
#include "label/elements/label_text.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

Length Mm(double mm) {
    return Length::FromMm(mm);
}

// Stands in for the 2D code element, which sizing treats by its class name.
class FakeBar2D : public TLabelItem {
public:
    using TLabelItem::TLabelItem;
    // The class name is all that SameWidth and SameHeight need to see to keep the element square,
    // so no barcode has to be generated.
    QString ClassName() const override { return QStringLiteral("TLabelBar2D"); }
};

// Assigns the edges as given, without sorting them. Lines drawn from right to left depend on this,
// as their left is larger than their right.
void SetEdges(TLabelItem& item, double left, double top, double right, double bottom) {
    item.Left = Mm(left);
    item.Top = Mm(top);
    item.Right = Mm(right);
    item.Bottom = Mm(bottom);
}

// Adds a shape and puts it at the given edges.
TLabelItem* Put(TLabelPrint& doc, double left, double top, double right, double bottom) {
    TLabelItem* item = doc.AddItem(std::make_unique<TLabelRect>(&doc));
    // Comes after AddItem, which picks a place itself. The new element is also left selected and
    // current, so tests that care call Select or SelectNo afterwards.
    SetEdges(*item, left, top, right, bottom);
    return item;
}

struct Edges {
    double left, top, right, bottom;
};

void ExpectEdges(const TLabelItem& item, Edges e, const std::string& what = {}) {
    SCOPED_TRACE(what + " " + item.Name.toStdString());
    EXPECT_DOUBLE_EQ(item.Left.Mm(), e.left);
    EXPECT_DOUBLE_EQ(item.Top.Mm(), e.top);
    EXPECT_DOUBLE_EQ(item.Right.Mm(), e.right);
    EXPECT_DOUBLE_EQ(item.Bottom.Mm(), e.bottom);
}

// The list runs from the bottommost element to the topmost, so the names come out in stacking
// order.
QStringList Names(const TItemList& items) {
    QStringList names;
    for (const auto& item : items)
        names << item->Name;
    return names;
}

std::vector<int> Orders(const TLabelPrint& doc) {
    std::vector<int> orders;
    for (const auto& item : doc.Items)
        orders.push_back(item->Order);
    return orders;
}

// Sets the flags directly instead of going through the selection commands. The current element
// comes last because SelectNo clears it, and it may be null or lie outside the selection, which
// some tests need.
void Select(TLabelPrint& doc, std::initializer_list<TLabelItem*> items, TLabelItem* current) {
    doc.SelectNo();
    for (TLabelItem* item : items)
        item->Selected = true;
    doc.CurPrintItem = current;
}

} // namespace

TEST(EditNewElements, NamesFollowTheClassAndTakeTheFirstFreeNumber) {
    TLabelPrint doc;
    doc.AddItem(std::make_unique<TLabelRect>(&doc));
    TLabelItem* second = doc.AddItem(std::make_unique<TLabelRect>(&doc));
    doc.AddItem(std::make_unique<TLabelRect>(&doc));
    doc.AddItem(std::make_unique<TLabelLine>(&doc));
    doc.AddItem(std::make_unique<TLabelConvert>(&doc));
    doc.AddItem(std::make_unique<TLabelText>(&doc));
    // Numbers count per class, so the first line is Line1 although three shapes precede it, while
    // Order runs through the whole list.
    EXPECT_EQ(Names(doc.Items), QStringList({"Shape1", "Shape2", "Shape3", "Line1", "ConvertBox1", "Text1"}));
    EXPECT_EQ(Orders(doc), std::vector<int>({1, 2, 3, 4, 5, 6}));

    // The removed element still lives in ItemsRemoved, but its name no longer blocks the number:
    // the gap is filled before Shape4 would be used.
    doc.DelItem(second);
    doc.AddItem(std::make_unique<TLabelRect>(&doc));
    EXPECT_EQ(doc.Items.back()->Name, "Shape2");

    // Names compare exactly: "shape2" does not hold "Shape2" back.
    doc.Items.back()->Name = "shape2";
    doc.AddItem(std::make_unique<TLabelRect>(&doc));
    EXPECT_EQ(doc.Items.back()->Name, "Shape2");
}

// Places step by 5 mm in both directions from (10, 10) to (50, 50). When those nine are taken, the
// next run starts at the top again, 10 mm further right, at (20, 10).
TEST(EditNewElements, PlacesRunDiagonallyThenStartAColumnFurtherRight) {
    TLabelPrint doc;
    const std::vector<std::pair<double, double>> places = {{10, 10}, {15, 15}, {20, 20}, {25, 25},
                                                           {30, 30}, {35, 35}, {40, 40}, {45, 45},
                                                           {50, 50}, {20, 10}, {25, 15}};
    for (const auto& [left, top] : places) {
        TLabelItem* item = doc.AddItem(std::make_unique<TLabelConvert>(&doc));
        ExpectEdges(*item, {left, top, left + 30, top + 20}, "keeps its 30 x 20 mm size");
    }
}

// A free first place is (10, 10), a taken one sends the new element on to (15, 15). Both
// differences must be small: the last case is near in left but not in top, so the place stays
// free.
TEST(EditNewElements, APlaceIsTakenWhenAnElementLiesWithinAboutAMillimetre) {
    const struct {
        double left, top;
        double placeLeft, placeTop;
    } cases[] = {
        {10, 10, 15, 15},     {11, 9, 15, 15},   {9.5, 10.5, 15, 15}, // differences round to 0 or 1
        {11.5, 10, 10, 10},   {8.5, 10, 10, 10},                      // 1.5 rounds to 2: free
        {10.5, 11.6, 10, 10},                                         // top 1.6 rounds to 2: free
    };
    for (const auto& c : cases) {
        TLabelPrint doc;
        TLabelItem* existing = Put(doc, 0, 0, 5, 5);
        existing->Offset(Mm(c.left), Mm(c.top));
        TLabelRect fresh(&doc);
        // The element is never added to the document; placing works on any element and compares it
        // with those in the list.
        doc.GenItemPosition(fresh);
        SCOPED_TRACE(testing::Message() << "existing at " << c.left << ", " << c.top);
        EXPECT_DOUBLE_EQ(fresh.Left.Mm(), c.placeLeft);
        EXPECT_DOUBLE_EQ(fresh.Top.Mm(), c.placeTop);
    }
}

TEST(EditNewElements, AddingSelectsOnlyTheNewElementAndCopyingChangesNoSelection) {
    TLabelPrint doc;
    TLabelItem* first = Put(doc, 10, 10, 30, 20);
    TLabelItem* second = doc.AddItem(std::make_unique<TLabelRect>(&doc));
    EXPECT_FALSE(first->Selected);
    EXPECT_TRUE(second->Selected);
    EXPECT_EQ(doc.CurPrintItem, second);

    // The copy keeps the original's name, so names need not be unique after copying. It lands 5 mm
    // right of and below the original, and its order continues the list.
    TLabelItem* copy = doc.CopyItem(first);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name, "Shape1");
    EXPECT_EQ(copy->Order, 3);
    ExpectEdges(*copy, {15, 15, 35, 25});
    EXPECT_FALSE(copy->Selected);
    EXPECT_EQ(doc.CurPrintItem, second);
    EXPECT_EQ(doc.Items.back().get(), copy);
    // One more than the three elements put in: two added and one copied.
    EXPECT_EQ(doc.listContent.size(), 4);
    EXPECT_TRUE(doc.IsModified);
}

// DelItemCur passes the role of current element to the end of the list and selects that element.
// Repeating it therefore removes c, then b, until nothing is left to be current.
TEST(EditDelete, DeletingTheCurrentElementMakesTheLastOneCurrent) {
    TLabelPrint doc;
    TLabelItem* a = Put(doc, 10, 10, 20, 20);
    TLabelItem* b = Put(doc, 30, 10, 40, 20);
    TLabelItem* c = Put(doc, 50, 10, 60, 20);
    Select(doc, {a}, a);
    doc.DelItemCur();
    // Removal moves ownership to ItemsRemoved, so the pointer a is still valid here.
    EXPECT_EQ(doc.ItemsRemoved.back().get(), a);
    EXPECT_EQ(doc.CurPrintItem, c);
    EXPECT_TRUE(c->Selected);
    EXPECT_FALSE(b->Selected);

    doc.DelItemCur();
    doc.DelItemCur();
    EXPECT_TRUE(doc.Items.empty());
    EXPECT_EQ(doc.CurPrintItem, nullptr);
    EXPECT_EQ(doc.ItemsRemoved.size(), 3u);
}

TEST(EditDelete, DeletingTheSelectionTakesOneSnapshotPerElementAndLeavesNoCurrent) {
    TLabelPrint doc;
    TLabelItem* a = Put(doc, 10, 10, 20, 20);
    TLabelItem* b = Put(doc, 30, 10, 40, 20);
    TLabelItem* c = Put(doc, 50, 10, 60, 20);
    Select(doc, {a, c}, c);
    const auto snapshots = doc.listContent.size();
    doc.DelSelectedItem();
    EXPECT_EQ(Names(doc.Items), QStringList({b->Name}));
    EXPECT_EQ(doc.ItemsRemoved.size(), 2u);
    // c was deleted before a, so the selection is worked through from the end of the list. Unlike
    // DelItemCur, this command names no new current element.
    EXPECT_EQ(doc.ItemsRemoved[0].get(), c);
    EXPECT_EQ(doc.CurPrintItem, nullptr);
    EXPECT_EQ(doc.listContent.size(), snapshots + 2);
}

TEST(EditDelete, DeletingAnElementNotInTheListDoesNothing) {
    TLabelPrint doc;
    TLabelItem* a = Put(doc, 10, 10, 20, 20);
    doc.DelItem(a);
    const auto snapshots = doc.listContent.size();
    // The second call passes an element that now belongs to ItemsRemoved. It must be neither moved
    // again nor recorded, and the same goes for null and for an element the document has not been
    // given.
    doc.DelItem(a);
    doc.DelItem(nullptr);
    TLabelRect stranger(&doc);
    doc.DelItem(&stranger);
    EXPECT_TRUE(doc.Items.empty());
    EXPECT_EQ(doc.ItemsRemoved.size(), 1u);
    EXPECT_EQ(doc.listContent.size(), snapshots);
}

TEST(EditDelete, ADeletedElementIsNeitherCurrentNorSelected) {
    TLabelPrint doc;
    TLabelItem* a = Put(doc, 10, 10, 20, 20);
    Select(doc, {a}, a);
    // Called directly, DelItem clears the current element without choosing another, even though
    // DelItemCur does. The flag is lowered too, so the removed element does not carry its
    // selection along.
    doc.DelItem(a);
    EXPECT_EQ(doc.CurPrintItem, nullptr);
    EXPECT_FALSE(doc.ItemsRemoved.back()->Selected);
}

TEST(EditParameters, AddAndDeleteByObject) {
    TLabelPrint doc;
    doc.AddPara(std::make_unique<TLabelPara>());
    doc.AddPara(std::make_unique<TLabelPara>());
    doc.AddSN(std::make_unique<TLabelSN>());
    const TLabelPara* first = doc.Paras.front().get();
    doc.DelPara(first);
    doc.DelPara(nullptr);
    ASSERT_EQ(doc.Paras.size(), 1u);
    // The deleted parameter is compared by address alone; first is not dereferenced once DelPara
    // has run.
    EXPECT_NE(doc.Paras.front().get(), first);
    doc.DelSN(doc.SNs.front().get());
    EXPECT_TRUE(doc.SNs.empty());
}

class EditSelection : public testing::Test {
protected:
    // a and b overlap in (20, 20)-(30, 30); c stands apart; d is a line drawn from right to left.
    void SetUp() override {
        a = Put(doc, 10, 10, 30, 30);
        b = Put(doc, 20, 20, 40, 40);
        c = Put(doc, 50, 10, 60, 20);
        d = doc.AddItem(std::make_unique<TLabelLine>(&doc));
        SetEdges(*d, 70, 60, 45, 50);
        // Adding d selected it; the tests start from an empty selection with no current element.
        doc.SelectNo();
    }
    TLabelPrint doc;
    TLabelItem* a;
    TLabelItem* b;
    TLabelItem* c;
    TLabelItem* d;
};

// (25, 25) lies in both a and b, and b wins because it comes later in the list. (45, 15) falls
// between b, which ends at 40, and c, which starts at 50, so the click clears everything.
TEST_F(EditSelection, AClickSelectsTheTopmostElementOnly) {
    Select(doc, {a, c}, a);
    doc.SelectObj(Mm(25), Mm(25));
    EXPECT_EQ(doc.GetSelectCnt(), 1);
    EXPECT_TRUE(b->Selected);
    EXPECT_EQ(doc.CurPrintItem, b);

    doc.SelectObj(Mm(45), Mm(15));
    EXPECT_EQ(doc.GetSelectCnt(), 0);
    EXPECT_EQ(doc.CurPrintItem, nullptr);
}

// Keeping the group is what lets several elements be dragged by one of them. The one pressed
// becomes current, and the start point is stored in the selected elements, c included, though the
// pointer is not over it.
TEST_F(EditSelection, PressingOnOneOfSeveralSelectedKeepsTheGroup) {
    Select(doc, {a, b, c}, c);
    doc.DoSelectingObj(Mm(15), Mm(15));
    EXPECT_EQ(doc.GetSelectCnt(), 3);
    EXPECT_EQ(doc.CurPrintItem, a);
    EXPECT_EQ(a->startX, Mm(15));
    EXPECT_EQ(c->startX, Mm(15));
}

// (35, 35) belongs to b alone. The old group is dropped, and the start point is stored at once so
// that the same press can begin a drag.
TEST_F(EditSelection, PressingOnAnUnselectedElementSelectsOnlyIt) {
    Select(doc, {a, c}, c);
    doc.DoSelectingObj(Mm(35), Mm(35));
    EXPECT_EQ(doc.GetSelectCnt(), 1);
    EXPECT_TRUE(b->Selected);
    EXPECT_EQ(doc.CurPrintItem, b);
    EXPECT_EQ(b->startY, Mm(35));
}

// A single selected element is not treated as a group: a lies under the pointer, but b lies above
// it and takes the selection.
TEST_F(EditSelection, PressingOnTheOnlySelectedElementPicksTheTopmostUnderThePointer) {
    Select(doc, {a}, a);
    doc.DoSelectingObj(Mm(25), Mm(25));
    EXPECT_FALSE(a->Selected);
    EXPECT_TRUE(b->Selected);
    EXPECT_EQ(doc.CurPrintItem, b);
}

TEST_F(EditSelection, PressingOnNothingClearsTheSelectionAndStartsNoMove) {
    Select(doc, {a, c}, c);
    doc.DoSelectingObj(Mm(5), Mm(5));
    EXPECT_EQ(doc.GetSelectCnt(), 0);
    EXPECT_EQ(doc.CurPrintItem, nullptr);
    // A default Length means that the press stored no start point in the elements it deselected.
    EXPECT_EQ(a->startX, Length());
}

// b becomes current because there was none; c is then added without replacing it. The second press
// on (25, 25) takes b out again, and the press on empty ground changes nothing, which leaves c as
// the one selected.
TEST_F(EditSelection, CtrlClickTogglesTheTopmostAndMakesItCurrentOnlyWhenThereIsNone) {
    doc.DoSelectingObj_append(Mm(25), Mm(25));
    EXPECT_TRUE(b->Selected);
    EXPECT_EQ(doc.CurPrintItem, b);
    doc.DoSelectingObj_append(Mm(55), Mm(15));
    EXPECT_TRUE(c->Selected);
    EXPECT_EQ(doc.CurPrintItem, b);
    doc.DoSelectingObj_append(Mm(25), Mm(25));
    EXPECT_FALSE(b->Selected);
    doc.DoSelectingObj_append(Mm(5), Mm(5));
    EXPECT_EQ(doc.GetSelectCnt(), 1);
}

// An element is hit when the band and its box share an area; a common edge is not enough. The band
// may be dragged in any direction, so (60, 55) to (35, 35) counts as 35 to 60 by 35 to 55. For the
// line it is the box that matters, not the distance to the stroke.
TEST_F(EditSelection, TheRubberBandSelectsStrictOverlapsAndKeepsTheRest) {
    const struct {
        QRectF band;
        std::vector<TLabelItem*> selected;
    } cases[] = {
        {QRectF(QPointF(30, 0), QPointF(50, 25)), {b}},        // touches a's right and c's left edge
        {QRectF(QPointF(30.1, 0), QPointF(50.1, 25)), {b, c}}, // just inside c
        {QRectF(QPointF(60, 55), QPointF(35, 35)), {b, d}},    // dragged up and left
        {QRectF(QPointF(46, 51), QPointF(47, 52)), {d}},       // inside the right-to-left line
        {QRectF(QPointF(0, 0), QPointF(5, 5)), {}},
    };
    for (const auto& cs : cases) {
        doc.SelectNo();
        doc.SelectObj(cs.band);
        SCOPED_TRACE(testing::Message() << cs.band.left() << "," << cs.band.top() << " " << cs.band.right()
                                        << "," << cs.band.bottom());
        for (TLabelItem* item : {a, b, c, d}) {
            const bool wanted = std::find(cs.selected.begin(), cs.selected.end(), item) != cs.selected.end();
            EXPECT_EQ(item->Selected, wanted) << item->Name.toStdString();
        }
        // With no current element beforehand, the topmost one hit takes the role.
        EXPECT_EQ(doc.CurPrintItem, cs.selected.empty() ? nullptr : cs.selected.back());
    }

    // The band misses a, yet a stays selected and current: this command adds to a selection and
    // does not replace an existing current element.
    Select(doc, {a}, a);
    doc.SelectObj(QRectF(QPointF(49, 9), QPointF(51, 11)));
    EXPECT_TRUE(a->Selected);
    EXPECT_TRUE(c->Selected);
    EXPECT_EQ(doc.CurPrintItem, a);
}

// The first band covers parts of a and b, so a goes out and b comes in. The current a is no longer
// selected, and c, above b in the list, takes over. The second band reverses all four, which
// leaves a and d, with d on top.
TEST_F(EditSelection, TheCtrlRubberBandTogglesAndMovesTheCurrentToTheTopmostSelected) {
    Select(doc, {a, c}, a);
    doc.SelectObj_ctrl(QRectF(QPointF(0, 0), QPointF(25, 25)));
    EXPECT_FALSE(a->Selected);
    EXPECT_TRUE(b->Selected);
    EXPECT_EQ(doc.CurPrintItem, c);

    doc.SelectObj_ctrl(QRectF(QPointF(0, 0), QPointF(100, 100)));
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(b->Selected);
    EXPECT_FALSE(c->Selected);
    EXPECT_EQ(doc.CurPrintItem, d);
}

// SelectAll leaves an existing current element alone. GetFirstSlectedItem returns d, the last in
// the list, so it searches from the top of the stack.
TEST_F(EditSelection, AllNoNextAndLast) {
    doc.CurPrintItem = b;
    doc.SelectAll();
    EXPECT_EQ(doc.GetSelectCnt(), 4);
    EXPECT_EQ(doc.CurPrintItem, b);
    EXPECT_EQ(doc.GetFirstSlectedItem(), d);
    doc.SelectNo();
    EXPECT_EQ(doc.GetSelectCnt(), 0);
    EXPECT_EQ(doc.CurPrintItem, nullptr);
    EXPECT_EQ(doc.GetFirstSlectedItem(), nullptr);

    // SelectLast steps back by one rather than jumping to the end. Both commands wrap around: back
    // from a leads to d, forward from d to a. With no current element, SelectNext begins at the
    // start of the list.
    const struct {
        std::function<void()> step;
        TLabelItem* current;
    } steps[] = {
        {[&] { doc.SelectNext(); }, a}, {[&] { doc.SelectNext(); }, b}, {[&] { doc.SelectLast(); }, a},
        {[&] { doc.SelectLast(); }, d}, {[&] { doc.SelectNext(); }, a},
    };
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(doc.CurPrintItem, s.current);
        EXPECT_EQ(doc.GetSelectCnt(), 1);
    }

    c->Selected = true;
    doc.SelectNext();
    EXPECT_EQ(doc.CurPrintItem, b);
    EXPECT_TRUE(c->Selected) << "other selected elements stay selected";
}

// The line has left 70 and right 45, so its edges must be sorted before joining: c and d together
// span 45 to 70 by 10 to 60. Nothing to measure gives an empty rectangle.
TEST_F(EditSelection, BoundingRectanglesUseNormalisedEdges) {
    EXPECT_EQ(doc.SelectedRect(), QRectF());
    Select(doc, {c, d}, c);
    EXPECT_EQ(doc.SelectedRect(), QRectF(QPointF(45, 10), QPointF(70, 60)));
    EXPECT_EQ(doc.MaxItemRect(), QRectF(QPointF(10, 10), QPointF(70, 60)));
    EXPECT_EQ(TLabelPrint().MaxItemRect(), QRectF());
}

// At (25, 25) the selected a and the unselected b overlap, and both questions are answered with
// yes, since each looks at its own group and not at the topmost element.
TEST_F(EditSelection, PointTestsOnSelectedAndUnselectedElements) {
    Select(doc, {a}, a);
    bool in = false;
    doc.IsInSelectedItem(Mm(25), Mm(25), in);
    EXPECT_TRUE(in);
    doc.IsInNotSelectedItem(Mm(25), Mm(25), in);
    EXPECT_TRUE(in);
    // The variable is still true from the call before, so a miss must write false and not just
    // leave it.
    doc.IsInSelectedItem(Mm(35), Mm(35), in);
    EXPECT_FALSE(in);
    doc.IsInNotSelectedItem(Mm(15), Mm(15), in);
    EXPECT_FALSE(in);
}

// A handle reaches 2 mm out from its corner, limit included: for the corner (10, 10), 8 is a hit
// and 7.9999 is not. The middle of an edge, (20, 8), offers nothing.
TEST_F(EditSelection, CornerHandleZones) {
    const struct {
        TLabelItem* item;
        double x, y;
        bool hit;
        TSizingDirection direction;
        int cursor;
    } cases[] = {
        {a, 8, 8, true, sdLeftTop, crSizeNWSE},
        {a, 10, 10, true, sdLeftTop, crSizeNWSE},
        {a, 7.9999, 9, false, sdNull, crDefault},
        {a, 9, 7.9999, false, sdNull, crDefault},
        {a, 32, 8, true, sdRightTop, crSizeNESW},
        {a, 32, 32, true, sdRightBottom, crSizeNWSE},
        {a, 8, 30, true, sdLeftBottom, crSizeNESW},
        {a, 20, 8, false, sdNull, crDefault},
        // The right-to-left line offers left-top (its start) and right-bottom (its end) only.
        {d, 69, 59, true, sdLeftTop, crSizeNWSE},
        {d, 45, 51, true, sdRightBottom, crSizeNWSE},
        {d, 46, 59, false, sdNull, crDefault},
    };
    for (const auto& cs : cases) {
        Select(doc, {cs.item}, cs.item);
        // The three results start with values the case does not expect, so an output left
        // unwritten shows up as a failure.
        bool hit = !cs.hit;
        TSizingDirection direction = sdTop;
        int cursor = 99;
        doc.IsInSmallRect(Mm(cs.x), Mm(cs.y), hit, direction, cursor);
        SCOPED_TRACE(testing::Message() << cs.item->Name.toStdString() << " at " << cs.x << ", " << cs.y);
        EXPECT_EQ(hit, cs.hit);
        EXPECT_EQ(direction, cs.direction);
        EXPECT_EQ(cursor, cs.cursor);
    }
}

TEST_F(EditSelection, CornerHandlesNeedASelectedCurrentElement) {
    bool hit = true;
    TSizingDirection direction = sdTop;
    int cursor = 1;
    // (9, 9) is in the corner zone of a, which is current but not selected. No handle may answer,
    // and the results must be reset to the neutral values.
    Select(doc, {b}, a);
    doc.IsInSmallRect(Mm(9), Mm(9), hit, direction, cursor);
    EXPECT_FALSE(hit);
    EXPECT_EQ(direction, sdNull);
    EXPECT_EQ(cursor, crDefault);
}

// Positions are computed from the edges stored at the start, not from the last step: ending at
// (17, 16) after starting at (15, 15) moves by (2, 1), whatever came between. Adding up the steps
// would accumulate errors. The whole drag costs one snapshot, however many moves it has.
TEST(EditMoveAndSize, DraggingMovesEverySelectedElementFromTheSnapshot) {
    TLabelPrint doc;
    TLabelItem* a = Put(doc, 10, 10, 20, 20);
    TLabelItem* b = Put(doc, 30, 10, 40, 20);
    TLabelItem* c = Put(doc, 50, 10, 60, 20);
    Select(doc, {a, b}, a);
    const auto snapshots = doc.listContent.size();
    doc.StartMoving(Mm(15), Mm(15));
    doc.DoingMoving(Mm(18), Mm(25));
    doc.DoingMoving(Mm(17), Mm(16));
    EXPECT_TRUE(doc.IsMoving);
    doc.StopMoving(Mm(17), Mm(16));
    EXPECT_FALSE(doc.IsMoving);
    ExpectEdges(*a, {12, 11, 22, 21});
    ExpectEdges(*b, {32, 11, 42, 21});
    ExpectEdges(*c, {50, 10, 60, 20});
    EXPECT_EQ(doc.listContent.size(), snapshots + 1);
}

// The first two commands take the pointer position and work from the edges at StartSizing. Moving
// left to 40 would cross the right edge at 30, so it stops at 29. The pointer at (5, 15) then
// means -5 and +5 from the start: right would be 25 and is held at 30, bottom becomes 25.
TEST(EditMoveAndSize, SizingKeepsTheMinimumAndEndsWithASnapshot) {
    TLabelPrint doc;
    TLabelItem* a = Put(doc, 10, 10, 30, 20);
    Select(doc, {a}, a);
    a->StartSizing(Mm(10), Mm(10));
    doc.SizingLeft(Mm(40), Mm(10));
    ExpectEdges(*a, {29, 10, 30, 20}, "left pushed back to 1 mm");
    doc.SizingRightBottom(Mm(5), Mm(15));
    ExpectEdges(*a, {29, 10, 30, 25}, "right held at 1 mm, bottom follows");
    // The _d variants take an increment to the present edge instead of a pointer position: right
    // goes from 30 to 35. Bottom would fall from 25 to 5, above the top at 10, and stops at 11.
    doc.SizingRight_d(Mm(5), Mm(0));
    doc.SizingBottom_d(Mm(0), Mm(-20));
    ExpectEdges(*a, {29, 10, 35, 11});
    const auto snapshots = doc.listContent.size();
    doc.StopSizing();
    EXPECT_FALSE(a->IsSizing);
    EXPECT_EQ(doc.listContent.size(), snapshots + 1);
}

TEST(EditLock, ALockedLabelRefusesMovingSizingDeletingAndRenumbering) {
    const std::pair<const char*, std::function<void(TLabelPrint&)>> operations[] = {
        {"Offset", [](TLabelPrint& d) { d.Offset(Mm(5), Mm(5)); }},
        {"drag",
         [](TLabelPrint& d) {
             // The complete drag is attempted, so StartMoving must refuse as well; otherwise
             // IsMoving could be left set.
             d.StartMoving(Mm(0), Mm(0));
             d.DoingMoving(Mm(5), Mm(5));
             d.StopMoving(Mm(5), Mm(5));
         }},
        {"SizingLeft", [](TLabelPrint& d) { d.SizingLeft(Mm(5), Mm(5)); }},
        {"SizingRight", [](TLabelPrint& d) { d.SizingRight(Mm(5), Mm(5)); }},
        {"SizingTop", [](TLabelPrint& d) { d.SizingTop(Mm(5), Mm(5)); }},
        {"SizingBottom", [](TLabelPrint& d) { d.SizingBottom(Mm(5), Mm(5)); }},
        {"SizingLeftTop", [](TLabelPrint& d) { d.SizingLeftTop(Mm(5), Mm(5)); }},
        {"SizingLeftBottom", [](TLabelPrint& d) { d.SizingLeftBottom(Mm(5), Mm(5)); }},
        {"SizingRightTop", [](TLabelPrint& d) { d.SizingRightTop(Mm(5), Mm(5)); }},
        {"SizingRightBottom", [](TLabelPrint& d) { d.SizingRightBottom(Mm(5), Mm(5)); }},
        {"SizingRight_d", [](TLabelPrint& d) { d.SizingRight_d(Mm(5), Mm(5)); }},
        {"SizingBottom_d", [](TLabelPrint& d) { d.SizingBottom_d(Mm(5), Mm(5)); }},
        {"StopSizing", [](TLabelPrint& d) { d.StopSizing(); }},
        {"DelSelectedItem", [](TLabelPrint& d) { d.DelSelectedItem(); }},
        {"DelItemCur", [](TLabelPrint& d) { d.DelItemCur(); }},
        {"ReOrder", [](TLabelPrint& d) { d.ReOrder(); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        TLabelPrint doc;
        TLabelItem* a = Put(doc, 10, 10, 30, 20);
        TLabelItem* b = Put(doc, 40, 10, 60, 20);
        // An order that renumbering would change to 1, so that a ReOrder slipping through the lock
        // is noticed.
        a->Order = 7;
        // Begins sizing before the lock is set, so the sizing commands have stored edges to work
        // from and are held back by the lock and not by a missing start.
        a->StartSizing(Mm(0), Mm(0));
        Select(doc, {a, b}, a);
        doc.IsLock = true;
        const auto snapshots = doc.listContent.size();
        operation(doc);
        ASSERT_EQ(doc.Items.size(), 2u);
        ExpectEdges(*a, {10, 10, 30, 20});
        ExpectEdges(*b, {40, 10, 60, 20});
        EXPECT_EQ(a->Order, 7);
        EXPECT_EQ(doc.listContent.size(), snapshots);
        EXPECT_FALSE(doc.IsMoving);
    }
}

// The lock is checked by the editing commands, not by the list operations beneath them: DelItem
// works here, while DelSelectedItem and DelItemCur are refused in the test above.
TEST(EditLock, AddingCopyingAndDeletingOneElementAreNotBlocked) {
    TLabelPrint doc;
    doc.IsLock = true;
    TLabelItem* a = doc.AddItem(std::make_unique<TLabelRect>(&doc));
    doc.CopyItem(a);
    EXPECT_EQ(doc.Items.size(), 2u);
    doc.DelItem(a);
    EXPECT_EQ(doc.Items.size(), 1u);
}

class EditArrange : public testing::Test {
protected:
    // The current element cur and two more selected ones; rest is not selected.
    void SetUp() override {
        cur = Put(doc, 10, 10, 30, 20);
        other = Put(doc, 40, 30, 50, 50);
        wide = Put(doc, 60, 5, 100, 9);
        rest = Put(doc, 0, 60, 4, 64);
        Select(doc, {cur, other, wide}, cur);
        doc.IsModified = false;
        // Taken last, since adding the four elements lengthens listContent too.
        snapshots = doc.listContent.size();
    }
    TLabelPrint doc;
    TLabelItem* cur;
    TLabelItem* other;
    TLabelItem* wide;
    TLabelItem* rest;
    qsizetype snapshots = 0;
};

TEST_F(EditArrange, AlignToTheCurrentElement) {
    // The reference spans 10 to 30 by 10 to 20, so its centre is (20, 15). Elements keep their
    // size and move along one axis: centring wide, 40 mm across, gives 0 to 40. Aligning its right
    // edge gives -10, as positions off the label are allowed.
    const struct {
        const char* name;
        void (TLabelPrint::*command)();
        Edges other, wide;
    } cases[] = {
        {"AlignLeft", &TLabelPrint::AlignLeft, {10, 30, 20, 50}, {10, 5, 50, 9}},
        {"AlignRight", &TLabelPrint::AlignRight, {20, 30, 30, 50}, {-10, 5, 30, 9}},
        {"AlignTop", &TLabelPrint::AlignTop, {40, 10, 50, 30}, {60, 10, 100, 14}},
        {"AlignBottom", &TLabelPrint::AlignBottom, {40, 0, 50, 20}, {60, 16, 100, 20}},
        {"AlignCenterH", &TLabelPrint::AlignCenterH, {15, 30, 25, 50}, {0, 5, 40, 9}},
        {"AlignCenterV", &TLabelPrint::AlignCenterV, {40, 5, 50, 25}, {60, 13, 100, 17}},
    };
    for (const auto& cs : cases) {
        // Called by hand to get fresh elements for each command. The document is the same one, so
        // four more elements join it per pass; the older ones stay in the list unselected, and the
        // pointers move on to the new set.
        SetUp();
        (doc.*cs.command)();
        SCOPED_TRACE(cs.name);
        ExpectEdges(*cur, {10, 10, 30, 20});
        ExpectEdges(*other, cs.other);
        ExpectEdges(*wide, cs.wide);
        ExpectEdges(*rest, {0, 60, 4, 64});
        EXPECT_TRUE(doc.IsModified);
        // Aligning marks the document as modified but records no snapshot.
        EXPECT_EQ(doc.listContent.size(), snapshots);
    }
}

TEST_F(EditArrange, CentreTheSelectionOnTheLabel) {
    doc.Width = Mm(80);
    doc.Height = Mm(40);
    // The selection spans (10, 5)-(100, 50): offsets (80 - 110) / 2 = -15 and (40 - 55) / 2 = -7.5.
    doc.AlignCenterH_Label();
    // The selection is moved as one block, so the distances within it survive, while AlignCenterH
    // and AlignCenterV move each element separately.
    doc.AlignCenterV_Label();
    ExpectEdges(*cur, {-5, 2.5, 15, 12.5});
    ExpectEdges(*other, {25, 22.5, 35, 42.5});
    ExpectEdges(*wide, {45, -2.5, 85, 1.5});
    ExpectEdges(*rest, {0, 60, 4, 64});
    EXPECT_TRUE(doc.IsModified);
    EXPECT_EQ(doc.listContent.size(), snapshots);
}

TEST(EditSpacing, ElementsFollowEachOtherInTheirOrderAlongTheAxis) {
    TLabelPrint doc;
    TLabelItem* a = Put(doc, 5, 0, 10, 5);
    TLabelItem* b = Put(doc, 20, 3, 25, 8);
    TLabelItem* c = Put(doc, 12, 6, 17, 11);
    // Spacing needs no current element, unlike the alignment commands.
    Select(doc, {a, b, c}, nullptr);
    doc.IsModified = false;
    // Sorted by left edge the order is a, c, b, whatever the list says. The first stays, c starts
    // at 10 + 2 = 12, where it already was, and b at 17 + 2 = 19.
    doc.SetSpaceH(Mm(2));
    ExpectEdges(*a, {5, 0, 10, 5});
    ExpectEdges(*c, {12, 6, 17, 11});
    ExpectEdges(*b, {19, 3, 24, 8});
    EXPECT_TRUE(doc.IsModified);

    // Vertically the order is a, b, c. A negative gap makes neighbours overlap: b starts at 5 - 1
    // = 4 and c at 9 - 1 = 8.
    doc.SetSpaceV(Mm(-1));
    ExpectEdges(*a, {5, 0, 10, 5});
    ExpectEdges(*b, {19, 4, 24, 9});
    ExpectEdges(*c, {12, 8, 17, 13});
}

// The current element is 30 by 10 mm. SameWidth sets the code to 30 by 30, and SameHeight then
// sets it to 10 by 10, so the last command decides both sides. The plain shape keeps the side that
// was not asked for. Left and top edges stay put.
TEST(EditSameSize, TheCurrentElementsSizeAndATwoDimensionalCodeStaysSquare) {
    TLabelPrint doc;
    TLabelItem* cur = Put(doc, 0, 0, 30, 10);
    TLabelItem* shape = Put(doc, 40, 40, 45, 50);
    TLabelItem* code = doc.AddItem(std::make_unique<FakeBar2D>(&doc));
    SetEdges(*code, 50, 50, 60, 60);
    Select(doc, {cur, shape, code}, cur);
    doc.IsModified = false;
    doc.SameWidth();
    ExpectEdges(*shape, {40, 40, 70, 50});
    ExpectEdges(*code, {50, 50, 80, 80});
    EXPECT_TRUE(doc.IsModified);
    doc.SameHeight();
    ExpectEdges(*shape, {40, 40, 70, 50});
    ExpectEdges(*code, {50, 50, 60, 60});
}

TEST(EditArrangeNeedsACurrent, CommandsWithoutACurrentElementChangeNothing) {
    // Member pointers let one body cover commands of the same signature. SetSpaceH and SetSpaceV
    // are absent because they work without a current element.
    void (TLabelPrint::*commands[])() = {
        &TLabelPrint::AlignLeft,   &TLabelPrint::AlignRight,   &TLabelPrint::AlignTop,
        &TLabelPrint::AlignBottom, &TLabelPrint::AlignCenterH, &TLabelPrint::AlignCenterV,
        &TLabelPrint::SameWidth,   &TLabelPrint::SameHeight,   &TLabelPrint::LevelTop,
        &TLabelPrint::LevelBottom,
    };
    for (auto command : commands) {
        TLabelPrint doc;
        TLabelItem* a = Put(doc, 0, 0, 30, 10);
        TLabelItem* b = Put(doc, 40, 40, 45, 50);
        Select(doc, {a, b}, nullptr);
        doc.IsModified = false;
        (doc.*command)();
        ExpectEdges(*a, {0, 0, 30, 10});
        ExpectEdges(*b, {40, 40, 45, 50});
        // a is first in the list and would move to the end if LevelTop fell back to the selection.
        EXPECT_EQ(doc.Items.front().get(), a);
        EXPECT_FALSE(doc.IsModified);
    }
}

// The end of the list is the top of the stack, so LevelTop moves the current element to the back
// and LevelBottom moves it to the front; the others keep their sequence. Order is then counted
// again from 1 along the list, and the edit sets IsModified without recording a snapshot.
TEST(EditLevels, TopAndBottomReorderTheListAndRenumber) {
    TLabelPrint doc;
    TLabelItem* a = Put(doc, 0, 0, 10, 10);
    TLabelItem* b = Put(doc, 0, 0, 10, 10);
    TLabelItem* c = Put(doc, 0, 0, 10, 10);
    Select(doc, {a}, a);
    doc.IsModified = false;
    const auto snapshots = doc.listContent.size();
    doc.LevelTop();
    EXPECT_EQ(doc.Items.back().get(), a);
    EXPECT_EQ(Names(doc.Items), QStringList({b->Name, c->Name, a->Name}));
    EXPECT_EQ(Orders(doc), std::vector<int>({1, 2, 3}));
    EXPECT_TRUE(doc.IsModified);
    EXPECT_EQ(doc.listContent.size(), snapshots);

    doc.CurPrintItem = c;
    doc.LevelBottom();
    EXPECT_EQ(Names(doc.Items), QStringList({c->Name, b->Name, a->Name}));
    EXPECT_EQ(Orders(doc), std::vector<int>({1, 2, 3}));

    // The topmost wins a click in the overlap.
    doc.SelectObj(Mm(5), Mm(5));
    EXPECT_EQ(doc.CurPrintItem, a);
}

TEST(EditSameFont, SelectedTextsTakeTheCurrentTextsFontAndLayout) {
    TLabelPrint doc;
    auto* model = static_cast<TLabelText*>(doc.AddItem(std::make_unique<TLabelText>(&doc)));
    auto* text = static_cast<TLabelText*>(doc.AddItem(std::make_unique<TLabelText>(&doc)));
    auto* unselected = static_cast<TLabelText*>(doc.AddItem(std::make_unique<TLabelText>(&doc)));
    TLabelItem* shape = Put(doc, 0, 0, 10, 10);
    // Each value is chosen to differ from what a new text is expected to have; an equal one would
    // pass without being copied.
    model->FontName = "Liberation Sans";
    model->FontHeight = Mm(7);
    model->FontWidth = Mm(3);
    model->FontWeight = 700;
    model->Escapement = 900;
    model->Italic = true;
    model->UnderLine = true;
    model->RightAlign = true;
    model->HAlign = 2;
    model->VAlign = 1;
    model->LineSpace = Mm(1.5);
    model->WordWrap = true;
    model->CharSpace = Mm(0.25);
    model->CharFace = 2;
    model->FontSizeIndex = 3;
    model->AutoWidth = false;
    model->AutoSmall = true;
    // The shape is selected too, so the command has to skip elements that have no font.
    Select(doc, {model, text, shape}, model);
    doc.IsModified = false;
    doc.SameFont();

    EXPECT_EQ(text->FontName, "Liberation Sans");
    EXPECT_EQ(text->FontHeight, Mm(7));
    EXPECT_EQ(text->FontWidth, Mm(3));
    EXPECT_EQ(text->FontWeight, 700);
    EXPECT_EQ(text->Escapement, 900);
    EXPECT_TRUE(text->Italic);
    EXPECT_TRUE(text->UnderLine);
    EXPECT_TRUE(text->RightAlign);
    EXPECT_EQ(text->HAlign, 2);
    EXPECT_EQ(text->VAlign, 1);
    EXPECT_EQ(text->LineSpace, Mm(1.5));
    EXPECT_TRUE(text->WordWrap);
    EXPECT_EQ(text->CharSpace, Mm(0.25));
    // This and the next three checks are the properties that are not taken over: the model has 2,
    // 3, false and true, while the target keeps its own values.
    EXPECT_EQ(text->CharFace, 0);
    EXPECT_EQ(text->FontSizeIndex, 10);
    EXPECT_TRUE(text->AutoWidth);
    EXPECT_FALSE(text->AutoSmall);
    EXPECT_NE(unselected->FontName, "Liberation Sans");
    EXPECT_TRUE(doc.IsModified);

    // The text is still selected, but a shape is now current, so there is no font to lend and the
    // 400 must survive.
    doc.CurPrintItem = shape;
    text->FontWeight = 400;
    doc.SameFont();
    EXPECT_EQ(text->FontWeight, 400) << "only a current text lends its font";
}

TEST(EditFontSizing, ATextsBoxFollowsItsNewFontSize) {
    TLabelPrint doc;
    auto* text = static_cast<TLabelText*>(doc.AddItem(std::make_unique<TLabelText>(&doc)));
    text->FontName = "Liberation Sans";
    text->SetText("Label");
    // Fits the box to the present font first, so the comparison below starts from a box the font
    // determines and not from the one the element was created with.
    text->ChangeSizeByFontSize();
    const Length height = text->Height();
    const Length width = text->Width();
    doc.SizingBottomFont_d(Mm(0), Mm(4));
    // Checks growth and not exact sizes, because those depend on the metrics of the font. A change
    // in height has to widen the box as well.
    EXPECT_GT(text->Height(), height);
    EXPECT_GT(text->Width(), width);

    doc.IsLock = true;
    // Read again after the first sizing, so the comparison shows that the locked call had no
    // effect on the font.
    const Length fontHeight = text->FontHeight;
    doc.SizingBottomFont_d(Mm(0), Mm(4));
    EXPECT_EQ(text->FontHeight, fontHeight);
}
