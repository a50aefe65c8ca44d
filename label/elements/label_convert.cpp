/*
 * Inverts the pixels of one rectangle on the canvas, for the design view and for the four print
 * rotations. Each drawing entry point passes its scale and a rotation code down to Invert, which
 * turns the edges into pixels, rotates them inside the sheet and has the canvas invert the result.
 */
#include "label/elements/label_convert.h"

#include "label/elements/rotate_in_box.h"

namespace zentrik {

TLabelConvert::TLabelConvert(TLabelPrint* owner) : TLabelItem(owner) {
    Left = Length::FromMm(10);
    Top = Length::FromMm(10);
    Right = Length::FromMm(40);
    Bottom = Length::FromMm(30);
    // Sizing then stops an edge 1 mm before the opposite one, so the rectangle cannot turn inside
    // out.
    IsRegularRect = true;
}

void TLabelConvert::Invert(TCanvas& canvas, Length xOff, Length yOff, double sx, double sy, double b,
                           int angle) const {
    TIntRect r{ToPixel(sx, Left, xOff), ToPixel(sy, Top, yOff), ToPixel(sx, Right, xOff),
               ToPixel(sy, Bottom, yOff)};
    RotateRectInBox(r, SheetWidthPx(b), SheetHeightPx(b), angle);
    canvas.InvertRect(r.Left, r.Top, r.Right, r.Bottom);
}

// The zoom argument is ignored; the scale comes from the document's DPI.
void TLabelConvert::DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double, bool) {
    const double s = DesignScale();
    Invert(canvas, xOff, yOff, s, s, s, 0);
}

void TLabelConvert::Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle) {
    Invert(canvas, xOff, yOff, dx, dy, dx, angle);
}

void TLabelConvert::PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 0);
}

void TLabelConvert::PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 1);
}

void TLabelConvert::PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 2);
}

void TLabelConvert::PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 3);
}

std::unique_ptr<TLabelItem> TLabelConvert::Copy() const {
    auto copy = std::make_unique<TLabelConvert>(Owner());
    // This class adds no fields, so the base fields are enough here.
    CopyBaseTo(*copy);
    return copy;
}

} // namespace zentrik
