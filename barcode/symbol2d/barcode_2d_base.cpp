#include "barcode/symbol2d/barcode_2d_base.h"

#include "platform/emf_writer.h"
#include "platform/round.h"

namespace zentrik {

// The scaled sizes of one drawing: module scales, symbol extent and margin in canvas pixels.
struct TBarcode2DBase::Frame {
    double sx;
    double sy;
    int Xs;
    int Ys;
    int qx;
    int qy;
};

TBarcode2DBase::TBarcode2DBase() = default;

void TBarcode2DBase::SetShowText(bool value) {
    FShowText = value;
}

void TBarcode2DBase::SetRotation(int value) {
    FRotation = value;
}

void TBarcode2DBase::SetText(const QString& value) {
    if (value != FText)
        FText = value;
}

void TBarcode2DBase::SetZoom(double value) {
    FZoom = value;
}

void TBarcode2DBase::SetFontScaled(bool value) {
    FFontScaled = value;
}

void TBarcode2DBase::SetFont(const TFont& value) {
    FFont = value;
}

void TBarcode2DBase::SetColor(TColor value) {
    FColor = value;
}

void TBarcode2DBase::SetColorBar(TColor value) {
    FColorBar = value;
}

void TBarcode2DBase::SetErrorText(const QString& value) {
    FErrorText = value;
}

int TBarcode2DBase::Width() const {
    return FWidth * FPixelWidth + 2 * FQuietZone;
}

int TBarcode2DBase::Height() const {
    return FHeight * FPixelHeight + 2 * FQuietZone + (FShowText ? GetFooterHeight() : 0);
}

bool TBarcode2DBase::IsDark(int row, int column) const {
    if (row < 0 || row >= FHeight || column < 0 || column >= FWidth)
        return false;
    return (uchar(FImage[row * RowStride() + column / 8]) & (0x80 >> (column % 8))) != 0;
}

void TBarcode2DBase::ResizeModules(int width, int height) {
    FWidth = qMax(width, 0);
    FHeight = qMax(height, 0);
    FImage = QByteArray(FHeight * RowStride(), '\0');
}

void TBarcode2DBase::SetDark(int row, int column) {
    FImage[row * RowStride() + column / 8] =
        char(uchar(FImage[row * RowStride() + column / 8]) | (0x80 >> (column % 8)));
}

void TBarcode2DBase::Assign(const TBarcode2DBase& source) {
    FShowText = source.FShowText;
    FRotation = source.FRotation;
    FText = source.FText;
    FZoom = source.FZoom;
    FPixelWidth = source.FPixelWidth;
    FPixelHeight = source.FPixelHeight;
    FFontScaled = source.FFontScaled;
    FFont = source.FFont;
    FColor = source.FColor;
    FColorBar = source.FColorBar;
    FErrorText = source.FErrorText;
    FQuietZone = source.FQuietZone;
}

int TBarcode2DBase::GetFooterHeight() const {
    const int h = FFont.Height;
    return -h - h / 4;
}

void TBarcode2DBase::Draw2DBarcode(TCanvas& g, double scalex, double scaley, int x, int y) {
    Frame f;
    f.sx = scalex * FZoom;
    f.sy = scaley * FZoom;
    f.Ys = int(Round(FHeight * FPixelHeight * f.sy));
    f.Xs = int(Round(FWidth * FPixelWidth * f.sx));
    f.qx = int(Round(FQuietZone * f.sx));
    f.qy = int(Round(FQuietZone * f.sy));
    const int band = FShowText ? DrawFooter(g, f, x, y, scaley) : 0;
    if (f.sx < 1 || f.sy < 1)
        DrawScaledDown(g, f, x, y, band);
    else
        DrawModules(g, f, x, y, band);
}

// Draws the text line beside the symbol and returns the height of its band.
int TBarcode2DBase::DrawFooter(TCanvas& g, const Frame& f, int x, int y, double scaley) {
    double base = MulDiv(FFont.Size, g.PixelsPerInchY(), 72);
    if (FFontScaled)
        base *= FZoom;
    TFont font = FFont;
    font.Height = -int(Round(scaley * base));
    const TFont previous = g.Font();
    g.SetFont(font);
    g.SetBrushColor(FColor);
    const int tw = g.TextWidth(FText);
    const int hc = font.Height;
    const int band = -hc / 4 - hc;
    const int off = qMax(0, f.Xs / 2 - tw / 2);
    const int Xs = f.Xs;
    const int Ys = f.Ys;
    QRect clip;
    QPoint origin;
    switch (FRotation) {
    case 0:
        clip = NormalizedBox(x, y + Ys, x + Xs, y + Ys + band);
        origin = QPoint(x + off, y + Ys);
        break;
    case 90:
        clip = NormalizedBox(x + Ys, y, x + Ys + band, y + Xs);
        origin = QPoint(x + Ys, y + Xs - off);
        break;
    case 180:
        clip = NormalizedBox(x, y, x + Xs, y + band);
        origin = QPoint(x + Xs - off, y + band);
        break;
    case 270:
        clip = NormalizedBox(x, y, x + band, y + Xs);
        origin = QPoint(x + band, y + off);
        break;
    default:
        g.SetFont(previous);
        return band;
    }
    const QPoint shift(f.qx, f.qy);
    g.TextOutClipped(clip.translated(shift), origin.x() + f.qx, origin.y() + f.qy, FText, FRotation * 10);
    g.SetFont(previous);
    return band;
}

// Paints every module, light ones included, so the symbol covers its whole rectangle.
void TBarcode2DBase::DrawModules(TCanvas& g, const Frame& f, int x, int y, int band) const {
    if (FRotation != 0 && FRotation != 90 && FRotation != 180 && FRotation != 270)
        return;
    const double PW = FPixelWidth;
    const double PH = FPixelHeight;
    const double sx = f.sx;
    const double sy = f.sy;
    for (int i = 0; i < FHeight; ++i) {
        for (int j = 0; j < FWidth; ++j) {
            const TColor color = IsDark(i, j) ? clBlack : clWhite;
            if (g.BrushColor() != color || g.PenColor() != color) {
                g.SetBrushColor(color);
                g.SetPenColor(color);
            }
            double l, t, r, b;
            switch (FRotation) {
            case 0:
                l = x + j * PW * sx, t = y + i * PH * sy;
                r = l + PW * sx, b = t + PH * sy;
                break;
            case 90:
                l = x + i * PH * sx, t = y + f.Xs - j * PW * sy;
                r = l + PH * sx, b = t - PW * sy;
                break;
            case 180:
                l = x + f.Xs - j * PW * sx, t = y + band + f.Ys - i * PH * sy;
                r = l - PW * sx, b = t - PH * sy;
                break;
            default:
                l = x + band + f.Ys - i * PH * sx, t = y + j * PW * sy;
                r = l - PH * sx, b = t + PW * sy;
                break;
            }
            g.FillRect(NormalizedBox(int(Round(l)) + f.qx, int(Round(t)) + f.qy, int(Round(r)) + f.qx,
                                     int(Round(b)) + f.qy));
        }
    }
}

// Below scale 1 modules would round to nothing: they are painted at scale 1 on a scratch bitmap
// that is then shrunk onto the canvas.
void TBarcode2DBase::DrawScaledDown(TCanvas& g, const Frame& f, int x, int y, int band) const {
    if (FRotation != 0 && FRotation != 90 && FRotation != 180 && FRotation != 270)
        return;
    const bool turned = FRotation == 90 || FRotation == 270;
    const int w = FWidth * FPixelWidth;
    const int h = FHeight * FPixelHeight;
    QImage scratch = MakeBitmap(turned ? h : w, turned ? w : h);
    {
        TCanvas sc(scratch);
        const Frame unit{1.0, 1.0, w, h, 0, 0};
        DrawModules(sc, unit, 0, 0, 0);
    }
    const int left = x + f.qx + (FRotation == 270 ? band : 0);
    const int top = y + f.qy + (FRotation == 180 ? band : 0);
    const int sw = int(Round(w * f.sx));
    const int sh = int(Round(h * f.sy));
    if (turned)
        g.StretchDraw(QRect(left, top, sh, sw), scratch);
    else
        g.StretchDraw(QRect(left, top, sw, sh), scratch);
}

void TBarcode2DBase::CreateMetaFile(const QString& fileName) const {
    constexpr int Cell = 50;
    TEmfWriter emf(FWidth * Cell, FHeight * Cell);
    const uint32_t pen = emf.CreatePen(clBlue, 2);
    emf.SelectObject(pen);
    const uint32_t brush = emf.CreateBrush(clBlue);
    emf.SelectObject(brush);
    for (int i = 0; i < FHeight; ++i)
        for (int j = 0; j < FWidth; ++j)
            if (IsDark(i, j))
                emf.Ellipse(j * Cell, i * Cell, j * Cell + Cell, i * Cell + Cell);
    // Closing the picture puts the stock objects back so ours can be deleted.
    emf.SelectObject(TEmfWriter::BlackPen);
    emf.SelectObject(TEmfWriter::WhiteBrush);
    emf.DeleteObject(pen);
    emf.DeleteObject(brush);
    emf.SaveToFile(fileName);
}

} // namespace zentrik
