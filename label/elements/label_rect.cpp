/*
 * Draws a rectangle, rounded rectangle or ellipse for the design view and for printing. Both paths
 * meet in DrawShape: DrawSelf passes the design scale and no turn, while the PrintSelf variants
 * pass a quarter-turn code through Print_com with the printer's scales. Sizes are kept as lengths
 * and turned into pixels at each drawing, so nothing is cached and a changed field shows at the
 * next draw.
 */
#include "label/elements/label_rect.h"

#include "label/elements/rotate_in_box.h"
#include "platform/round.h"

namespace zentrik {

TLabelRect::TLabelRect(TLabelPrint* owner) : TLabelItem(owner) {
    Left = Length::FromMm(10);
    Top = Length::FromMm(10);
    Right = Length::FromMm(20);
    Bottom = Length::FromMm(20);
    IsRegularRect = true;
}

void TLabelRect::DrawShape(TCanvas& canvas, Length xOff, Length yOff, double sx, double sy, double b,
                           int angle, int p, int c) const {
    TIntRect r{ToPixel(sx, Left, xOff), ToPixel(sy, Top, yOff), ToPixel(sx, Right, xOff),
               ToPixel(sy, Bottom, yOff)};
    // The corners are computed for the upright sheet first, then moved to where they lie once the
    // sheet is turned.
    RotateRectInBox(r, SheetWidthPx(b), SheetHeightPx(b), angle);
    canvas.SetBrushColor(clBlack);
    // Without a fill the brush is clear, so what lies under the shape stays visible inside the
    // outline.
    canvas.SetBrushClear(!IsFill);
    canvas.SetPenColor(clBlack);
    canvas.SetPenStyle(PenStyle);
    // A thin line can round to no pixels: 0.05 mm at 8 pixels per millimetre is 0.4, hence 0, and
    // is drawn 1 pixel wide.
    canvas.SetPenWidth(p == 0 ? 1 : p);
    // A corner size below one pixel falls through to the plain rectangle, as does a shape code
    // other than 1 or 2.
    if (RectShape == 1 && c >= 1)
        canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, c, c);
    else if (RectShape == 2)
        canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
    else
        canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

void TLabelRect::DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double, bool) {
    const double s = DesignScale();
    // Line width and corner size use the same scale as the edges: at 8 pixels per millimetre, a
    // radius of 2 mm gives corner ellipses 16 pixels wide and high.
    DrawShape(canvas, xOff, yOff, s, s, s, 0, int(Round(s * LineWidth.Mm())), int(Round(s * Radius.Mm())));
}

void TLabelRect::Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle) {
    // dx is the printer's horizontal dots per millimetre.
    DrawShape(canvas, xOff, yOff, dx, dy, dx, angle, int(Round(LineWidth.Mm() * dx)),
              int(Round(Radius.Mm() * dx)));
}

void TLabelRect::PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 0);
}

void TLabelRect::PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 1);
}

void TLabelRect::PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 2);
}

void TLabelRect::PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 3);
}

// Each field added to the class needs a line here as well as in Save2Node and Load4Node, or copies
// and reloaded labels lose it.
std::unique_ptr<TLabelItem> TLabelRect::Copy() const {
    auto copy = std::make_unique<TLabelRect>(Owner());
    CopyBaseTo(*copy);
    copy->LineWidth = LineWidth;
    copy->PenStyle = PenStyle;
    copy->RectShape = RectShape;
    copy->Radius = Radius;
    copy->IsFill = IsFill;
    return copy;
}

void TLabelRect::Save2Node(TXmlNode node) const {
    TLabelItem::Save2Node(node);
    node.SetSonLength(QStringLiteral("LineWidth"), LineWidth);
    node.SetSonInt(QStringLiteral("PenStyle"), PenStyle);
    node.SetSonInt(QStringLiteral("RectShape"), RectShape);
    node.SetSonLength(QStringLiteral("Radius"), Radius);
    node.SetSonBool(QStringLiteral("IsFill"), IsFill);
}

void TLabelRect::Load4Node(TXmlNode node) {
    TLabelItem::Load4Node(node);
    // A label without a stored line width gets 0.5 mm.
    LineWidth = node.GetSonLength(QStringLiteral("LineWidth"), QStringLiteral("0.5"), Length::FromMm(0.5));
    PenStyle = node.GetSonInt(QStringLiteral("PenStyle"));
    RectShape = node.GetSonInt(QStringLiteral("RectShape"));
    Radius = node.GetSonLength(QStringLiteral("Radius"));
    IsFill = node.GetSonBool(QStringLiteral("IsFill"));
}

} // namespace zentrik
