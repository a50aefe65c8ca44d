/*
 * Keeps the label's element list and its selection, and applies the design view's edits to them:
 * adding, deleting, picking, dragging, sizing, aligning and restacking. Items is drawn front to
 * back of the list, so the last element lies on top, and hit tests walk it in reverse to find what
 * the user sees. The Selected flags say what an edit applies to, while CurPrintItem is the single
 * element the others are measured against. A drag runs as start, any number of steps, then stop,
 * and the stop calls SaveCurState once; the alignments only set IsModified.
 */
#include "label/document/label_print.h"

#include "label/elements/label_text.h"
#include "platform/round.h"

#include <algorithm>
#include <optional>

namespace zentrik {

namespace {

// How far outside a corner, on both axes, a press still takes hold of it for sizing.
const Length kHandleZone = Length::FromMm(2);
// New elements go down a diagonal: (10, 10), (15, 15) and so on to (50, 50) mm. The next diagonal
// starts back at the top, 30 mm left of where the last one ended, which is (20, 10).
const Length kFirstPlace = Length::FromMm(10);
const Length kLastPlaceTop = Length::FromMm(50);
const Length kPlaceStep = Length::FromMm(5);
const Length kPlaceColumnBack = Length::FromMm(30);
const QString kBar2DClass = QStringLiteral("TLabelBar2D");

// An element's edges with left above right and top above bottom, as a line drawn from right to
// left or upward still covers that box.
struct TEdges {
    Length Left, Top, Right, Bottom;
};

TEdges NormalEdges(const TLabelItem& item) {
    return {std::min(item.Left, item.Right), std::min(item.Top, item.Bottom), std::max(item.Left, item.Right),
            std::max(item.Top, item.Bottom)};
}

// The comparisons are strict, so a band that only touches an edge does not count, but a flat line
// with equal top and bottom does when it lies inside. The band must be normalized by the caller,
// or the tests fail for one dragged up or to the left.
bool Overlaps(const TLabelItem& item, const QRectF& band) {
    const TEdges e = NormalEdges(item);
    return e.Left.Mm() < band.right() && e.Right.Mm() > band.left() && e.Top.Mm() < band.bottom() &&
           e.Bottom.Mm() > band.top();
}

// The box around the elements that pass the filter; none when no element does.
template <class Filter> std::optional<TEdges> BoundsOf(const TItemList& items, Filter filter) {
    std::optional<TEdges> box;
    for (const auto& item : items) {
        if (!filter(*item))
            continue;
        const TEdges e = NormalEdges(*item);
        // The first element seeds the box. Starting from a zero box instead would stretch the
        // result to the label's origin.
        if (!box)
            box = e;
        box = TEdges{std::min(box->Left, e.Left), std::min(box->Top, e.Top), std::max(box->Right, e.Right),
                     std::max(box->Bottom, e.Bottom)};
    }
    return box;
}

// No box becomes an empty rectangle at the origin, whose right and bottom are 0. Automatic sizing
// in DrawSelf relies on this: a label without elements gets 0 plus the 5 mm margin.
QRectF ToRectF(const std::optional<TEdges>& box) {
    if (!box)
        return QRectF();
    return QRectF(QPointF(box->Left.Mm(), box->Top.Mm()), QPointF(box->Right.Mm(), box->Bottom.Mm()));
}

// A text's box follows its new font size.
void FitTextToFont(TLabelItem& item) {
    if (auto* text = dynamic_cast<TLabelText*>(&item))
        text->ChangeSizeByFontSize();
}

Length Half(Length value) {
    return Length::FromMm(value.Mm() / 2);
}

// The difference is rounded to whole millimetres first, so 1.4 mm apart is still near and 1.6 mm
// is not.
bool Near(Length a, Length b) {
    return std::abs(Round((a - b).Mm())) <= 1;
}

// Both ends count as inside, so a point exactly on the element's edge belongs to the handle zone.
bool Within(Length v, Length low, Length high) {
    return low <= v && v <= high;
}

} // namespace

// Steps run in list order, straight over Items, so a step must not add or remove elements.
template <class Step> void TLabelPrint::ForSelected(Step step) {
    for (const auto& item : Items)
        if (item->Selected)
            step(*item);
}

// A null item matches nothing, which clears the whole selection and the current element in one go.
void TLabelPrint::SelectOnly(TLabelItem* item) {
    for (const auto& other : Items)
        other->Selected = other.get() == item;
    CurPrintItem = item;
}

// The element is kept alive in ItemsRemoved instead of being destroyed. Its selection is dropped
// first, and CurPrintItem is cleared if it pointed here, so that it never refers to an element
// outside the list.
void TLabelPrint::MoveToRemoved(TItemList::iterator it) {
    TLabelItem* item = it->get();
    item->Selected = false;
    if (CurPrintItem == item)
        CurPrintItem = nullptr;
    // Ownership must leave the slot before the slot is erased; erasing first would destroy the
    // element.
    ItemsRemoved.push_back(std::move(*it));
    Items.erase(it);
}

// Takes ownership and makes the new element the only selected one. SaveCurState comes last so that
// it runs with the element named, placed, listed and selected.
TLabelItem* TLabelPrint::AddItem(std::unique_ptr<TLabelItem> item) {
    if (!item)
        return nullptr;
    item->Order = int(Items.size()) + 1;
    GenItemName(*item);
    GenItemPosition(*item);
    // The plain pointer is taken before the move, which leaves item empty. It stays valid as the
    // list grows, since only the owning pointers are shifted, not the element.
    TLabelItem* added = item.get();
    Items.push_back(std::move(item));
    SelectOnly(added);
    SaveCurState();
    return added;
}

// Unlike AddItem, this gives the copy no new name or place and does not make it current; that is
// left to the caller. Returns null when there is nothing to copy or Copy yields nothing.
TLabelItem* TLabelPrint::CopyItem(const TLabelItem* item) {
    std::unique_ptr<TLabelItem> copy = item ? item->Copy() : nullptr;
    if (!copy)
        return nullptr;
    copy->Order = int(Items.size()) + 1;
    TLabelItem* added = copy.get();
    Items.push_back(std::move(copy));
    SaveCurState();
    return added;
}

// The element is looked up by address, so a null or foreign pointer changes nothing and saves no
// state. IsLock is not tested here but in DelItemCur and DelSelectedItem.
void TLabelPrint::DelItem(TLabelItem* item) {
    const auto it =
        std::find_if(Items.begin(), Items.end(), [item](const auto& p) { return p.get() == item; });
    if (!item || it == Items.end())
        return;
    MoveToRemoved(it);
    SaveCurState();
}

void TLabelPrint::DelItemCur() {
    if (IsLock || !CurPrintItem)
        return;
    DelItem(CurPrintItem);
    // DelItem has cleared the current element, so the topmost remaining one takes over. Repeated
    // calls therefore remove elements from the top down.
    CurPrintItem = Items.empty() ? nullptr : Items.back().get();
    if (CurPrintItem)
        CurPrintItem->Selected = true;
}

void TLabelPrint::DelSelectedItem() {
    if (IsLock)
        return;
    // Going backward keeps the indexes still to be visited valid, because a removal shifts only
    // the elements after it. Each removal passes through DelItem and so calls SaveCurState itself:
    // three elements, three calls.
    for (auto i = Items.size(); i-- > 0;)
        if (Items[i]->Selected)
            DelItem(Items[i].get());
    CurPrintItem = nullptr;
}

void TLabelPrint::AddPara(std::unique_ptr<TLabelPara> para) {
    if (para)
        Paras.push_back(std::move(para));
}

void TLabelPrint::AddSN(std::unique_ptr<TLabelSN> sn) {
    if (sn)
        SNs.push_back(std::move(sn));
}

// Matches by address. A removed parameter is not kept aside as a removed element is, so the caller
// must not use the pointer afterwards.
void TLabelPrint::DelPara(const TLabelPara* para) {
    std::erase_if(Paras, [para](const auto& p) { return p.get() == para; });
}

void TLabelPrint::DelSN(const TLabelSN* sn) {
    std::erase_if(SNs, [sn](const auto& p) { return p.get() == sn; });
}

// Replaces the selection with the topmost element under the point. A miss leaves nothing selected
// and no current element.
void TLabelPrint::SelectObj(Length X, Length Y) {
    SelectNo();
    for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
        if ((*it)->IsMatch(X, Y)) {
            (*it)->Selected = true;
            CurPrintItem = it->get();
            return;
        }
    }
}

// Adds to the selection without clearing it first. An existing current element stays; otherwise
// the topmost one hit becomes current, since the walk starts at the top.
void TLabelPrint::SelectObj(const QRectF& rect) {
    const QRectF band = rect.normalized();
    for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
        if (!Overlaps(**it, band))
            continue;
        (*it)->Selected = true;
        if (!CurPrintItem)
            CurPrintItem = it->get();
    }
}

void TLabelPrint::SelectObj_ctrl(const QRectF& rect) {
    const QRectF band = rect.normalized();
    for (const auto& item : Items)
        if (Overlaps(*item, band))
            item->Selected = !item->Selected;
    // The toggling may have switched the current element off, so the topmost selected one replaces
    // it, or null when none is left.
    if (!CurPrintItem || !CurPrintItem->Selected)
        CurPrintItem = GetFirstSlectedItem();
}

void TLabelPrint::DoSelectingObj(Length X, Length Y) {
    TLabelItem* pressed = nullptr;
    // There is no early exit, so with several matches the last one, which is the topmost selected
    // element, wins.
    for (const auto& item : Items)
        if (item->Selected && item->IsMatch(X, Y))
            pressed = item.get();
    // A press on one of several selected elements keeps the group, so the drag moves them all. In
    // the other cases the selection shrinks to the topmost element under the point, or to none.
    if (pressed && GetSelectCnt() > 1) {
        CurPrintItem = pressed;
    } else {
        const auto hit =
            std::find_if(Items.rbegin(), Items.rend(), [&](const auto& item) { return item->IsMatch(X, Y); });
        SelectOnly(hit == Items.rend() ? nullptr : hit->get());
        if (!CurPrintItem)
            return;
    }
    // This must follow the selection change, because StartMoving prepares just the elements
    // selected at that moment.
    StartMoving(X, Y);
}

void TLabelPrint::DoSelectingObj_append(Length X, Length Y) {
    const auto hit =
        std::find_if(Items.rbegin(), Items.rend(), [&](const auto& item) { return item->IsMatch(X, Y); });
    if (hit == Items.rend())
        return;
    (*hit)->Selected = !(*hit)->Selected;
    // The current element changes only when there was none, so adding to a selection keeps the
    // reference for alignment.
    if (!CurPrintItem)
        CurPrintItem = hit->get();
}

void TLabelPrint::SelectAll() {
    for (const auto& item : Items)
        item->Selected = true;
}

void TLabelPrint::SelectNo() {
    if (!Items.empty())
        SelectOnly(nullptr);
}

// Steps upward through the list and wraps from the last element to the first. Only the old current
// element is deselected; others stay selected. Without a current element it starts at the first.
void TLabelPrint::SelectNext() {
    if (Items.empty())
        return;
    const auto cur = std::find_if(Items.begin(), Items.end(),
                                  [this](const auto& item) { return item.get() == CurPrintItem; });
    auto next = Items.begin();
    if (cur != Items.end()) {
        (*cur)->Selected = false;
        next = std::next(cur) == Items.end() ? Items.begin() : std::next(cur);
    }
    (*next)->Selected = true;
    CurPrintItem = next->get();
}

// Steps to the previous element, not to the last one, and wraps from the first to the end. Without
// a current element it starts at the first, as SelectNext does.
void TLabelPrint::SelectLast() {
    if (Items.empty())
        return;
    const auto cur = std::find_if(Items.begin(), Items.end(),
                                  [this](const auto& item) { return item.get() == CurPrintItem; });
    auto previous = Items.begin();
    if (cur != Items.end()) {
        (*cur)->Selected = false;
        previous = cur == Items.begin() ? std::prev(Items.end()) : std::prev(cur);
    }
    (*previous)->Selected = true;
    CurPrintItem = previous->get();
}

// Searches from the end of the list, so "first" means the topmost selected element.
TLabelItem* TLabelPrint::GetFirstSlectedItem() const {
    const auto it =
        std::find_if(Items.rbegin(), Items.rend(), [](const auto& item) { return item->Selected; });
    return it == Items.rend() ? nullptr : it->get();
}

int TLabelPrint::GetSelectCnt() const {
    return int(std::count_if(Items.begin(), Items.end(), [](const auto& item) { return item->Selected; }));
}

// In millimetres, and empty when nothing is selected.
QRectF TLabelPrint::SelectedRect() const {
    return ToRectF(BoundsOf(Items, [](const TLabelItem& item) { return item.Selected; }));
}

QRectF TLabelPrint::MaxItemRect() const {
    return ToRectF(BoundsOf(Items, [](const TLabelItem&) { return true; }));
}

// The outputs are reset first, so each early return reports no handle. Only the current element
// has handles, and only while it is selected.
void TLabelPrint::IsInSmallRect(Length X, Length Y, bool& bInSmallRect, TSizingDirection& nDirection,
                                int& Cursor) const {
    bInSmallRect = false;
    nDirection = sdNull;
    Cursor = crDefault;
    const TLabelItem* item = CurPrintItem;
    if (!item || !item->Selected)
        return;
    // The zones lie outside the box. For an element at left 20, top 30, 40 wide and 10 high, the
    // right bottom handle covers x from 60 to 62 and y from 40 to 42 mm.
    const Length right = item->Left + item->Width();
    const Length bottom = item->Top + item->Height();
    const bool leftZone = Within(X, item->Left - kHandleZone, item->Left);
    const bool rightZone = Within(X, right, right + kHandleZone);
    const bool topZone = Within(Y, item->Top - kHandleZone, item->Top);
    const bool bottomZone = Within(Y, bottom, bottom + kHandleZone);
    const struct {
        bool hit;
        TSizingDirection direction;
        int cursor;
    } zones[] = {
        {item->CanSizingLeftTop && leftZone && topZone, sdLeftTop, crSizeNWSE},
        {item->CanSizingRightTop && rightZone && topZone, sdRightTop, crSizeNESW},
        {item->CanSizingRightBottom && rightZone && bottomZone, sdRightBottom, crSizeNWSE},
        {item->CanSizingLeftBottom && leftZone && bottomZone, sdLeftBottom, crSizeNESW},
    };
    // The first match wins. This matters for an element without width or height, where a point on
    // the edge can lie in two zones at once.
    for (const auto& zone : zones) {
        if (zone.hit) {
            bInSmallRect = true;
            nDirection = zone.direction;
            Cursor = zone.cursor;
            return;
        }
    }
}

void TLabelPrint::IsInSelectedItem(Length X, Length Y, bool& bInSelectedItem) const {
    bInSelectedItem = std::any_of(Items.begin(), Items.end(),
                                  [&](const auto& item) { return item->Selected && item->IsMatch(X, Y); });
}

// Where elements overlap, this and IsInSelectedItem can both be true for the same point.
void TLabelPrint::IsInNotSelectedItem(Length X, Length Y, bool& bInNotSelectedItem) const {
    bInNotSelectedItem = std::any_of(
        Items.begin(), Items.end(), [&](const auto& item) { return !item->Selected && item->IsMatch(X, Y); });
}

void TLabelPrint::StartMoving(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) { item.StartMoving(X, Y); });
}

void TLabelPrint::DoingMoving(Length X, Length Y) {
    if (IsLock)
        return;
    ForSelected([&](TLabelItem& item) { item.DoingMoving(X, Y); });
    IsMoving = true;
}

// The pointer position is not needed, as DoingMoving has already moved the elements. Saving here
// and not at each step makes one drag one saved state.
void TLabelPrint::StopMoving(Length, Length) {
    if (IsLock)
        return;
    IsMoving = false;
    SaveCurState();
}

// The canvas starts sizing on the current element itself.
void TLabelPrint::StartSizing(Length, Length) {}

// All sizing steps follow this pattern: each selected element gets the same pointer position, and
// its change hook runs after the edge has moved, so that it works on the new size. Nothing is
// saved until StopSizing.
void TLabelPrint::SizingLeft(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) {
            item.SizingLeft(X, Y);
            item.WidthChange();
        });
}

void TLabelPrint::SizingRight(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) {
            item.SizingRight(X, Y);
            item.WidthChange();
        });
}

void TLabelPrint::SizingTop(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) {
            item.SizingTop(X, Y);
            item.HeightChange();
        });
}

void TLabelPrint::SizingBottom(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) {
            item.SizingBottom(X, Y);
            item.HeightChange();
        });
}

// A corner moves two edges, so both change hooks run, after both edges are in place.
void TLabelPrint::SizingLeftTop(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) {
            item.SizingLeftTop(X, Y);
            item.WidthChange();
            item.HeightChange();
        });
}

void TLabelPrint::SizingLeftBottom(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) {
            item.SizingLeftBottom(X, Y);
            item.WidthChange();
            item.HeightChange();
        });
}

void TLabelPrint::SizingRightTop(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) {
            item.SizingRightTop(X, Y);
            item.WidthChange();
            item.HeightChange();
        });
}

void TLabelPrint::SizingRightBottom(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) {
            item.SizingRightBottom(X, Y);
            item.WidthChange();
            item.HeightChange();
        });
}

void TLabelPrint::SizingRight_d(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) {
            item.SizingRight_d(X, Y);
            item.WidthChange();
        });
}

void TLabelPrint::SizingBottom_d(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) {
            item.SizingBottom_d(X, Y);
            item.HeightChange();
        });
}

// Here the drag changes the font rather than the box, so a text gets its box recomputed afterwards
// instead of a WidthChange call.
void TLabelPrint::SizingRightFont_d(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) {
            item.SizingRightFont_d(X, Y);
            FitTextToFont(item);
        });
}

void TLabelPrint::SizingBottomFont_d(Length X, Length Y) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) {
            item.SizingBottomFont_d(X, Y);
            FitTextToFont(item);
        });
}

// Ends the sizing on each selected element before saving, so the saved state does not catch them
// halfway.
void TLabelPrint::StopSizing() {
    if (IsLock)
        return;
    ForSelected([](TLabelItem& item) { item.StopSizing(); });
    SaveCurState();
}

// Neither saves the state nor sets IsModified; a caller that needs either must do it.
void TLabelPrint::Offset(Length offsetX, Length offsetY) {
    if (!IsLock)
        ForSelected([&](TLabelItem& item) { item.Offset(offsetX, offsetY); });
}

// Elements are shifted, not resized. With the current element at left 12, one at left 20 moves by
// -8, and the current one, if selected, moves by 0. The current element need not be selected to
// serve as the reference.
void TLabelPrint::AlignLeft() {
    if (const TLabelItem* cur = CurPrintItem) {
        const Length target = cur->Left;
        ForSelected([&](TLabelItem& item) { item.Offset(target - item.Left, Length()); });
        IsModified = true;
    }
}

void TLabelPrint::AlignRight() {
    if (const TLabelItem* cur = CurPrintItem) {
        const Length target = cur->Right;
        ForSelected([&](TLabelItem& item) { item.Offset(target - item.Right, Length()); });
        IsModified = true;
    }
}

void TLabelPrint::AlignTop() {
    if (const TLabelItem* cur = CurPrintItem) {
        const Length target = cur->Top;
        ForSelected([&](TLabelItem& item) { item.Offset(Length(), target - item.Top); });
        IsModified = true;
    }
}

void TLabelPrint::AlignBottom() {
    if (const TLabelItem* cur = CurPrintItem) {
        const Length target = cur->Bottom;
        ForSelected([&](TLabelItem& item) { item.Offset(Length(), target - item.Bottom); });
        IsModified = true;
    }
}

void TLabelPrint::AlignCenterH() {
    if (const TLabelItem* cur = CurPrintItem) {
        // Sums of edges are compared and halved once at the end. With the current element at 10 to
        // 30 the sum is 40; one at 50 to 60 has 110, so it moves by -35 to 15 to 25, and both
        // centres are at 20. The sum is also right for a line drawn from right to left.
        const Length twiceCentre = cur->Left + cur->Right;
        ForSelected(
            [&](TLabelItem& item) { item.Offset(Half(twiceCentre - item.Left - item.Right), Length()); });
        IsModified = true;
    }
}

void TLabelPrint::AlignCenterV() {
    if (const TLabelItem* cur = CurPrintItem) {
        const Length twiceCentre = cur->Top + cur->Bottom;
        ForSelected(
            [&](TLabelItem& item) { item.Offset(Length(), Half(twiceCentre - item.Top - item.Bottom)); });
        IsModified = true;
    }
}

// Moves the selection as one block, so the distances between its elements stay. On a label 100
// wide, a box from 10 to 40 moves by (100 - 50) / 2 = 25, to 35 to 65. No current element is
// needed.
void TLabelPrint::AlignCenterH_Label() {
    const auto box = BoundsOf(Items, [](const TLabelItem& item) { return item.Selected; });
    if (!box)
        return;
    const Length offset = Half(Width - (box->Left + box->Right));
    ForSelected([&](TLabelItem& item) { item.Offset(offset, Length()); });
    IsModified = true;
}

void TLabelPrint::AlignCenterV_Label() {
    const auto box = BoundsOf(Items, [](const TLabelItem& item) { return item.Selected; });
    if (!box)
        return;
    // One offset is computed from the box before anything moves and used for each element.
    const Length offset = Half(Height - (box->Top + box->Bottom));
    ForSelected([&](TLabelItem& item) { item.Offset(Length(), offset); });
    IsModified = true;
}

// The leftmost element stays and the others line up behind it with cSpace between them. Sorting
// works on a separate list of pointers, so the stacking order in Items is untouched, and elements
// with equal left edges keep their list order.
void TLabelPrint::SetSpaceH(Length cSpace) {
    std::vector<TLabelItem*> row;
    ForSelected([&](TLabelItem& item) { row.push_back(&item); });
    if (row.empty())
        return;
    std::stable_sort(row.begin(), row.end(), [](const auto* a, const auto* b) { return a->Left < b->Left; });
    // Each step reads its neighbour's new position, so the order matters. With a space of 2,
    // elements at 0 to 10, 30 to 45 and 50 to 60 end at 0 to 10, 12 to 27 and 29 to 39.
    for (size_t i = 1; i < row.size(); ++i)
        row[i]->Offset(row[i - 1]->Right + cSpace - row[i]->Left, Length());
    IsModified = true;
}

// As SetSpaceH, but downward from the topmost edge.
void TLabelPrint::SetSpaceV(Length cSpace) {
    std::vector<TLabelItem*> column;
    ForSelected([&](TLabelItem& item) { column.push_back(&item); });
    if (column.empty())
        return;
    std::stable_sort(column.begin(), column.end(),
                     [](const auto* a, const auto* b) { return a->Top < b->Top; });
    for (size_t i = 1; i < column.size(); ++i)
        column[i]->Offset(Length(), column[i - 1]->Bottom + cSpace - column[i]->Top);
    IsModified = true;
}

// A 2D code takes the size on both axes, so it stays square.
void TLabelPrint::SameWidth() {
    if (!CurPrintItem)
        return;
    // Read once before the loop, which may resize the current element too.
    const Length width = CurPrintItem->Width();
    ForSelected([&](TLabelItem& item) {
        item.SetWidth(width);
        if (item.ClassName() == kBar2DClass)
            item.SetHeight(width);
    });
    IsModified = true;
}

// The mirror of SameWidth: here a 2D code takes the current element's height on both axes.
void TLabelPrint::SameHeight() {
    if (!CurPrintItem)
        return;
    const Length height = CurPrintItem->Height();
    ForSelected([&](TLabelItem& item) {
        item.SetHeight(height);
        if (item.ClassName() == kBar2DClass)
            item.SetWidth(height);
    });
    IsModified = true;
}

void TLabelPrint::SameFont() {
    // The cast also gives null when there is no current element, so one test covers that and a
    // current element that is not a text.
    const auto* model = dynamic_cast<const TLabelText*>(CurPrintItem);
    if (!model)
        return;
    ForSelected([model](TLabelItem& item) {
        auto* text = dynamic_cast<TLabelText*>(&item);
        if (!text)
            return;
        text->FontName = model->FontName;
        text->FontHeight = model->FontHeight;
        text->FontWidth = model->FontWidth;
        text->FontWeight = model->FontWeight;
        text->Escapement = model->Escapement;
        text->Italic = model->Italic;
        text->UnderLine = model->UnderLine;
        text->RightAlign = model->RightAlign;
        text->HAlign = model->HAlign;
        text->VAlign = model->VAlign;
        text->LineSpace = model->LineSpace;
        text->WordWrap = model->WordWrap;
        text->CharSpace = model->CharSpace;
    });
    IsModified = true;
}

// The current element gets a number past the others before the list is sorted and renumbered: of
// three elements numbered 1 to 3, it becomes 4.
void TLabelPrint::LevelTop() {
    if (!CurPrintItem)
        return;
    CurPrintItem->Order = int(Items.size()) + 1;
    Sort();
    ReOrder();
    IsModified = true;
}

void TLabelPrint::LevelBottom() {
    if (!CurPrintItem)
        return;
    // Numbering starts at 1 in AddItem, so 0 comes before the other elements.
    CurPrintItem->Order = 0;
    Sort();
    ReOrder();
    IsModified = true;
}

// Tries places until one is free of other elements' top left corners; boxes may still overlap.
// Candidates are at least 5 mm apart on some axis, so one element blocks at most one of them and
// the search ends after at most one try more than there are elements.
void TLabelPrint::GenItemPosition(TLabelItem& item) const {
    Length left = kFirstPlace;
    Length top = kFirstPlace;
    // The element itself is skipped, so the search also works for one that is already in the list.
    auto taken = [&] {
        return std::any_of(Items.begin(), Items.end(), [&](const auto& other) {
            return other.get() != &item && Near(other->Left, left) && Near(other->Top, top);
        });
    };
    while (taken()) {
        if (top >= kLastPlaceTop) {
            top = kFirstPlace;
            left -= kPlaceColumnBack;
        } else {
            left += kPlaceStep;
            top += kPlaceStep;
        }
    }
    // Shifting by the difference moves the element to the place found and leaves its size alone.
    item.Offset(left - item.Left, top - item.Top);
}

} // namespace zentrik
