/*
 * Draws a straight line from the left-top to the right-bottom corner of the element's rectangle,
 * with a width, a pen style and caps for the ends and dashes. The design view and the print
 * methods choose scale, rotation code and pen width and leave the rest to DrawLine. The edges may
 * cross, since IsRegularRect is left off, so a line can run in any direction.
 */
#include "label/elements/label_line.h"

#include "label/elements/rotate_in_box.h"
#include "platform/round.h"

#include <array>

namespace zentrik {

namespace {

// CapStart and CapEnd are positions in this table, and Save2Node stores them as such. Reordering
// the entries would change how saved lines look.
constexpr std::array<int, 9> kLineCaps = {LineCapFlat,        LineCapSquare,        LineCapRound,
                                          LineCapTriangle,    LineCapNoAnchor,      LineCapSquareAnchor,
                                          LineCapRoundAnchor, LineCapDiamondAnchor, LineCapArrowAnchor};
constexpr std::array<int, 3> kDashCaps = {DashCapFlat, DashCapRound, DashCapTriangle};

// Indices the panel never produces draw the table's first entry.
template <size_t N> int CapOf(const std::array<int, N>& table, int index) {
    // Load4Node takes the indices from the file without a range check, so they are checked here at
    // the point of use.
    return index >= 0 && size_t(index) < N ? table[size_t(index)] : table[0];
}

const Length kHitMargin = Length::FromMm(1);

} // namespace

TLabelLine::TLabelLine(TLabelPrint* owner) : TLabelItem(owner) {
    Left = Length::FromMm(10);
    Top = Length::FromMm(10);
    Right = Length::FromMm(20);
    Bottom = Length::FromMm(20);
    // The line's ends are the left-top and right-bottom corners; the other two do not lie on it,
    // so sizing there is switched off.
    CanSizingLeftBottom = false;
    CanSizingRightTop = false;
}

// p is the pen width in pixels. Both ends are rounded to pixels first and then rotated within the
// sheet.
void TLabelLine::DrawLine(TCanvas& canvas, Length xOff, Length yOff, double s, int angle, int p) const {
    TIntPoint p1{ToPixel(s, Left, xOff), ToPixel(s, Top, yOff)};
    TIntPoint p2{ToPixel(s, Right, xOff), ToPixel(s, Bottom, yOff)};
    const int w = SheetWidthPx(s);
    const int h = SheetHeightPx(s);
    RotatePointInBox(p1, w, h, angle);
    RotatePointInBox(p2, w, h, angle);
    const TColor penColor = canvas.PenColor();
    canvas.SetPenColor(clBlack);
    // A width that rounds to 0 is drawn with 1 pixel, as for 0.05 mm at 8 pixels per millimetre.
    canvas.GpDrawLine(QPointF(p1.X, p1.Y), QPointF(p2.X, p2.Y), p == 0 ? 1 : p, PenStyle,
                      CapOf(kLineCaps, CapStart), CapOf(kLineCaps, CapEnd), CapOf(kDashCaps, CapDash));
    canvas.SetPenColor(penColor);
}

void TLabelLine::DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double, bool) {
    const double s = DesignScale();
    // At 200 DPI a 0.5 mm line is 3.94 pixels, so 4.
    DrawLine(canvas, xOff, yOff, s, 0, int(Round(s * LineWidth.Mm())));
}

void TLabelLine::Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double, int angle) {
    // dx is the printer's horizontal dots per millimetre.
    DrawLine(canvas, xOff, yOff, dx, angle, int(Round(LineWidth.Mm() * dx)));
}

void TLabelLine::PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 0);
}

void TLabelLine::PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 1);
}

void TLabelLine::PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 2);
}

void TLabelLine::PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 3);
}

std::unique_ptr<TLabelItem> TLabelLine::Copy() const {
    auto copy = std::make_unique<TLabelLine>(Owner());
    CopyBaseTo(*copy);
    copy->LineWidth = LineWidth;
    copy->PenStyle = PenStyle;
    copy->CapStart = CapStart;
    copy->CapEnd = CapEnd;
    copy->CapDash = CapDash;
    return copy;
}

// Widens the box by a margin, because a horizontal or vertical line has no height or width and the
// base test would reject every point. A horizontal line at 20 mm matches between 19 and 21. The
// test covers the whole box, so a point far from a diagonal line but inside its box matches as
// well.
bool TLabelLine::IsMatch(Length X, Length Y) const {
    return std::min(Left, Right) - kHitMargin < X && X < std::max(Left, Right) + kHitMargin &&
           std::min(Top, Bottom) - kHitMargin < Y && Y < std::max(Top, Bottom) + kHitMargin;
}

void TLabelLine::Save2Node(TXmlNode node) const {
    TLabelItem::Save2Node(node);
    node.SetSonLength(QStringLiteral("LineWidth"), LineWidth);
    node.SetSonInt(QStringLiteral("PenStyle"), PenStyle);
    node.SetSonInt(QStringLiteral("CapStart"), CapStart);
    node.SetSonInt(QStringLiteral("CapEnd"), CapEnd);
    node.SetSonInt(QStringLiteral("CapDash"), CapDash);
}

void TLabelLine::Load4Node(TXmlNode node) {
    TLabelItem::Load4Node(node);
    LineWidth = node.GetSonLength(QStringLiteral("LineWidth"), QStringLiteral("0.5"), Length::FromMm(0.5));
    PenStyle = node.GetSonInt(QStringLiteral("PenStyle"));
    CapStart = node.GetSonInt(QStringLiteral("CapStart"));
    CapEnd = node.GetSonInt(QStringLiteral("CapEnd"));
    CapDash = node.GetSonInt(QStringLiteral("CapDash"));
}

} // namespace zentrik
