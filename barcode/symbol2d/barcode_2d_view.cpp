/*
 * Keeps a symbol and its matching option holder as a pair, and derives the view's size from the
 * symbol before each drawing or bounds query. Both paths share one preparation step, which writes
 * the snapped rotation, font and colour into the symbol and then computes the size. Drawing goes
 * on to paint either the symbol between background and frame, or the error text alone.
 */
#include "barcode/symbol2d/barcode_2d_view.h"

#include "platform/round.h"

namespace zentrik {

namespace {

// At the boundaries, 44 gives 0, 45 and 135 give 90, 224 gives 180, 225 gives 270 and 316 gives 0.
// A negative angle becomes a huge unsigned number and so also gives 0.
int SnappedRotation(int rotation) {
    const auto g = static_cast<unsigned>(rotation);
    if (g < 45)
        return 0;
    if (g <= 135)
        return 90;
    if (g <= 224)
        return 180;
    return g <= 315 ? 270 : 0;
}

} // namespace

TBarcode2DView::TBarcode2DView(QObject* owner) : TReportView(owner) {
    CreateSymbol();
}

void TBarcode2DView::SetBarType(TBarcode2DType value) {
    const auto ordinal = static_cast<int>(value);
    if (value == FBarType || ordinal < 0 || ordinal > static_cast<int>(TBarcode2DType::bcCodeQR))
        return;
    // CreateSymbol switches on this field, so it is set first.
    FBarType = value;
    CreateSymbol();
}

// The old holder loses its symbol here: its weak binding expires with the freed object.
void TBarcode2DView::CreateSymbol() {
    switch (FBarType) {
    case TBarcode2DType::bcCodeDataMatrix:
        FBarCode = std::make_shared<TBarcodeDataMatrix>();
        FProp = std::make_shared<TDataMatrixProperties>();
        break;
    case TBarcode2DType::bcCodeQR:
        FBarCode = std::make_shared<TBarcodeQR>();
        FProp = std::make_shared<TQRProperties>();
        break;
    default:
        FBarCode = std::make_shared<TBarcodePDF417>();
        FProp = std::make_shared<TPDF417Properties>();
        break;
    }
    FBarCode->SetFont(Font());
    FProp->SetWhose(FBarCode);
}

// An unscaled text line (FontScaled off) keeps its size under zoom.
void TBarcode2DView::SizeFromSymbol() {
    const int rotation = FBarCode->Rotation();
    const bool sideways = rotation == 90 || rotation == 270;
    int w = FBarCode->Width();
    int h = FBarCode->Height();
    const int footer = !FBarCode->FontScaled() && FBarCode->ShowText() ? FBarCode->GetFooterHeight() : 0;
    const int fv = sideways ? 0 : footer;
    const int fh = sideways ? footer : 0;
    if (sideways)
        std::swap(w, h);
    const double zoom = FBarCode->Zoom();
    const double shadow = Frame().DropShadow ? static_cast<double>(Round(Frame().ShadowWidth)) : 0.0;
    // Zoom applies to all but the unscaled footer. Upright with height 120, footer 20 and zoom 2,
    // this gives 20 + 2 * 100 = 220 before the shadow; a quarter turn moves the footer into the
    // width.
    SetHeight(fv + zoom * (h - fv) + shadow);
    SetWidth(fh + zoom * (w - fh) + shadow);
}

void TBarcode2DView::PrepareSymbol() {
    // Must come before SizeFromSymbol, which takes a symbol as sideways only at exactly 90 or 270.
    FBarCode->SetRotation(SnappedRotation(FBarCode->Rotation()));
    FBarCode->SetFont(Font());
    FBarCode->SetColor(Color() == clNone ? clWhite : Color());
    SizeFromSymbol();
}

void TBarcode2DView::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
    PrepareSymbol();
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    if (!FBarCode->ErrorText().isEmpty()) {
        DrawError(canvas);
        return;
    }
    DrawBackground(canvas);
    FBarCode->Draw2DBarcode(canvas, FScaleX, FScaleY, FX, FY);
    DrawFrame(canvas);
}

void TBarcode2DView::DrawError(TCanvas& canvas) const {
    const auto points = static_cast<int>(Round(FScaleY * 8));
    TFont font(QStringLiteral("Arial"), points);
    // Converts points to pixels at 72 points per inch: 8 points at 96 pixels per inch give -11.
    font.Height = -MulDiv(points, canvas.PixelsPerInchY(), 72);
    canvas.SetFont(font);
    canvas.SetFontColor(clRed);
    canvas.SetPenColor(clBlack);
    canvas.TextRectWrapped(QRect(QPoint(FX + 2, FY + 2), QPoint(FX1 - 1, FY1 - 1)), FBarCode->ErrorText());
}

TRectF TBarcode2DView::GetRealBounds() {
    PrepareSymbol();
    return TReportView::GetRealBounds();
}

} // namespace zentrik
