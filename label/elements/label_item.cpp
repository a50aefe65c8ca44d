/*
 * Holds what label elements share: the rectangle and its mouse drag, the evaluated text, the
 * common XML values and the conversion to pixels. A drag begins with StartMoving or StartSizing,
 * which record the pointer and the edges; the moving and sizing calls then work from that record,
 * and StopSizing lets the element adapt its content. The owner document supplies resolution, paper
 * size and text evaluation, and each use has a substitute for an element without an owner.
 */
#include "label/elements/label_item.h"

#include "label/document/label_print.h"
#include "platform/round.h"

#include <atomic>

namespace zentrik {

namespace {

const Length kMinSize = Length::FromMm(1);
const Length kCopyShift = Length::FromMm(5);

// Starts at 1. The atomic counter gives distinct numbers even when elements are created on several
// threads.
int64_t NextIdentity() {
    static std::atomic<int64_t> last{0};
    return ++last;
}

} // namespace

// Adds the offset before scaling, so rounding happens once. Edge 10 and offset 2.5 at 8 pixels per
// millimetre give 100.
int ToPixel(double s, Length edge, Length offset) {
    return int(Round(s * (edge + offset).Mm()));
}

TLabelItem::TLabelItem(TLabelPrint* owner) : Identity(NextIdentity()), owner_(owner) {}

TLabelItem::~TLabelItem() = default;

QRectF TLabelItem::ItemRect() const {
    return QRectF(QPointF(Left.Mm(), Top.Mm()), QPointF(Right.Mm(), Bottom.Mm()));
}

// The value is computed with IsGS1 as it is now. After changing that flag, call UpdateTextValue to
// bring the value in step.
void TLabelItem::SetText(const QString& text) {
    text_ = text;
    textValue_ = CalcTextValue();
}

void TLabelItem::UpdateTextValue() {
    textValue_ = CalcTextValue();
}

QString TLabelItem::CalcTextValue() const {
    return owner_ ? owner_->GetTextValue(text_, IsGS1) : text_;
}

void TLabelItem::DrawSelf(TCanvas&, Length, Length, double, bool) {}
void TLabelItem::PrintSelf(TCanvas&, Length, Length, double, double) {}
void TLabelItem::PrintSelf90(TCanvas&, Length, Length, double, double) {}
void TLabelItem::PrintSelf180(TCanvas&, Length, Length, double, double) {}
void TLabelItem::PrintSelf270(TCanvas&, Length, Length, double, double) {}

// A class that does not override this cannot be copied, and the caller gets null.
std::unique_ptr<TLabelItem> TLabelItem::Copy() const {
    return nullptr;
}

// Shifting all four edges by the same amount keeps the size. Text, selection and flags are not
// carried over; an element class copies its own fields after this call.
void TLabelItem::CopyBaseTo(TLabelItem& copy) const {
    copy.Order = Order;
    copy.Name = Name;
    copy.Left = Left + kCopyShift;
    copy.Top = Top + kCopyShift;
    copy.Right = Right + kCopyShift;
    copy.Bottom = Bottom + kCopyShift;
}

double TLabelItem::DesignScale() const {
    // Without an owner the scale is that of 200 DPI, about 7.87 pixels per millimetre.
    return owner_ ? owner_->DPI / 25.4 : 200 / 25.4;
}

int TLabelItem::SheetWidthPx(double s) const {
    return owner_ ? int(Round(s * owner_->PaperWidth.Mm())) : 0;
}

int TLabelItem::SheetHeightPx(double s) const {
    return owner_ ? int(Round(s * owner_->PaperHeight.Mm())) : 0;
}

void TLabelItem::StartMoving(Length X, Length Y) {
    startX = X;
    startY = Y;
    startLeft = Left;
    startTop = Top;
    startRight = Right;
    startBottom = Bottom;
}

// Places the edges by the whole distance since StartMoving, not since the last call, so repeated
// calls do not add up. With Left at 10 and the pointer going from 3 to 7, Left ends at 14 whatever
// came between.
void TLabelItem::DoingMoving(Length X, Length Y) {
    const Length dX = X - startX;
    const Length dY = Y - startY;
    Left = startLeft + dX;
    Right = startRight + dX;
    Top = startTop + dY;
    Bottom = startBottom + dY;
}

void TLabelItem::Offset(Length offsetX, Length offsetY) {
    Left += offsetX;
    Right += offsetX;
    Top += offsetY;
    Bottom += offsetY;
}

// Taking the smaller and larger edge lets a rectangle with swapped edges match too. The
// comparisons are strict, so a point on an edge does not match, nor does anything in a box of zero
// width or height.
bool TLabelItem::IsMatch(Length X, Length Y) const {
    return std::min(Left, Right) < X && X < std::max(Left, Right) && std::min(Top, Bottom) < Y &&
           Y < std::max(Top, Bottom);
}

void TLabelItem::StartSizing(Length X, Length Y) {
    StartMoving(X, Y);
    IsSizing = true;
}

// The hooks see the final edges and run while IsSizing is still true.
void TLabelItem::StopSizing() {
    WidthChange();
    HeightChange();
    IsSizing = false;
}

// With Right at 40, a value of 39.5 is held at 39. Elements without IsRegularRect take any value,
// so their edges may cross.
void TLabelItem::SetLeftEdge(Length value) {
    Left = IsRegularRect && value >= Right - kMinSize ? Right - kMinSize : value;
}

void TLabelItem::SetTopEdge(Length value) {
    Top = IsRegularRect && value >= Bottom - kMinSize ? Bottom - kMinSize : value;
}

void TLabelItem::SetRightEdge(Length value) {
    Right = IsRegularRect && value <= Left + kMinSize ? Left + kMinSize : value;
}

void TLabelItem::SetBottomEdge(Length value) {
    Bottom = IsRegularRect && value <= Top + kMinSize ? Top + kMinSize : value;
}

void TLabelItem::SizingLeft(Length X, Length) {
    SetLeftEdge(startLeft + (X - startX));
}

void TLabelItem::SizingTop(Length, Length Y) {
    SetTopEdge(startTop + (Y - startY));
}

void TLabelItem::SizingRight(Length X, Length) {
    SetRightEdge(startRight + (X - startX));
}

void TLabelItem::SizingBottom(Length, Length Y) {
    SetBottomEdge(startBottom + (Y - startY));
}

void TLabelItem::SizingLeftTop(Length X, Length Y) {
    SizingLeft(X, Y);
    SizingTop(X, Y);
}

void TLabelItem::SizingLeftBottom(Length X, Length Y) {
    SizingLeft(X, Y);
    SizingBottom(X, Y);
}

void TLabelItem::SizingRightTop(Length X, Length Y) {
    SizingRight(X, Y);
    SizingTop(X, Y);
}

void TLabelItem::SizingRightBottom(Length X, Length Y) {
    SizingRight(X, Y);
    SizingBottom(X, Y);
}

// X is a change to the present edge, not a pointer position, so no StartSizing is needed and
// repeated calls add up.
void TLabelItem::SizingRight_d(Length X, Length) {
    SetRightEdge(Right + X);
}

void TLabelItem::SizingBottom_d(Length, Length Y) {
    SetBottomEdge(Bottom + Y);
}

// Stores width and height instead of the right and bottom edges. The names must match those read
// in Load4NodeRoot.
std::array<std::pair<QString, QString>, 6> TLabelItem::RootValues() const {
    return {{{QStringLiteral("Name"), Name},
             {QStringLiteral("Left"), LengthToText(Left)},
             {QStringLiteral("Top"), LengthToText(Top)},
             {QStringLiteral("Width"), LengthToText(Width())},
             {QStringLiteral("Height"), LengthToText(Height())},
             {QStringLiteral("Order"), QString::number(Order)}}};
}

void TLabelItem::Save2NodeRoot(TXmlNode node) const {
    for (const auto& [name, text] : RootValues())
        node.vecSetSonValue(name, text);
}

void TLabelItem::Load4NodeRoot(TXmlNode node) {
    Name = node.vecGetSonValue(QStringLiteral("Name"));
    // Left and Top must be read before the size, because SetWidth and SetHeight place the far
    // edges relative to them.
    Left = node.GetSonLength(QStringLiteral("Left"), QString());
    Top = node.GetSonLength(QStringLiteral("Top"), QString());
    SetWidth(node.GetSonLength(QStringLiteral("Width"), QString()));
    SetHeight(node.GetSonLength(QStringLiteral("Height"), QString()));
    Order = node.GetSonInt(QStringLiteral("Order"), QString());
}

void TLabelItem::Save2Node(TXmlNode node) const {
    Save2NodeRoot(node);
    node.SetSonBool(QStringLiteral("Selected"), Selected);
}

void TLabelItem::Load4Node(TXmlNode node) {
    Load4NodeRoot(node);
    Selected = node.GetSonBool(QStringLiteral("Selected"));
}

// With radius 5 and no shift, a corner at 100 gives a square that starts at 95 and is 10 wide.
std::array<QRect, 4> CalcHandleRects(const QRect& r, int radius, int shift) {
    auto square = [radius](int x, int y) { return QRect(x - radius, y - radius, 2 * radius, 2 * radius); };
    return {square(r.left(), r.top() - shift), square(r.right(), r.bottom() + shift),
            square(r.left(), r.bottom() + shift), square(r.right(), r.top() - shift)};
}

void DrawSelectionFrame(TCanvas& canvas, const QRect& r, int radius, int shift) {
    // The canvas is shared with the elements' own drawing, so its brush and pen are noted here and
    // put back at the end.
    const bool brushClear = canvas.BrushClear();
    const TColor brushColor = canvas.BrushColor();
    const int penWidth = canvas.PenWidth();
    const TColor penColor = canvas.PenColor();
    const int penStyle = canvas.PenStyle();

    canvas.SetBrushColor(kSelectionColor);
    canvas.SetPenWidth(1);
    canvas.SetPenColor(kSelectionColor);
    canvas.SetPenStyle(psSolid);
    for (const QRect& handle : CalcHandleRects(r, radius, shift))
        canvas.Ellipse(handle.left(), handle.top(), handle.left() + handle.width(),
                       handle.top() + handle.height());
    canvas.SetBrushColor(clWhite);
    canvas.SetBrushClear(true);
    canvas.SetPenStyle(psDot);
    canvas.Rectangle(r.left(), r.top(), r.right(), r.bottom());

    canvas.SetBrushColor(brushColor);
    canvas.SetBrushClear(brushClear);
    canvas.SetPenWidth(penWidth);
    canvas.SetPenColor(penColor);
    canvas.SetPenStyle(penStyle);
}

} // namespace zentrik
