#include "barcode/symbol2d/barcode_2d_base.h"

#include "platform/emf_writer.h"
#include "platform/round.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zentrik {

namespace {

constexpr QRgb kLight = 0xffffffff;
constexpr QRgb kDark = 0xff000000;

} // namespace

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

// The pixel box of module (row, column) at the frame's scale and the symbol's quarter turn.
QRect TBarcode2DBase::ModuleBox(const Frame& f, int x, int y, int band, int row, int column) const {
    const double w = FPixelWidth;
    const double h = FPixelHeight;
    double l, t, r, b;
    switch (FRotation) {
    case 0:
        l = x + column * w * f.sx, t = y + row * h * f.sy;
        r = l + w * f.sx, b = t + h * f.sy;
        break;
    case 90:
        l = x + row * h * f.sx, t = y + f.Xs - column * w * f.sy;
        r = l + h * f.sx, b = t - w * f.sy;
        break;
    case 180:
        l = x + f.Xs - column * w * f.sx, t = y + band + f.Ys - row * h * f.sy;
        r = l - w * f.sx, b = t - h * f.sy;
        break;
    default:
        l = x + band + f.Ys - row * h * f.sx, t = y + column * w * f.sy;
        r = l - h * f.sx, b = t + w * f.sy;
        break;
    }
    return NormalizedBox(int(Round(l)) + f.qx, int(Round(t)) + f.qy, int(Round(r)) + f.qx,
                         int(Round(b)) + f.qy);
}

// The symbol's area is cleared to light once; each row's runs of dark modules are then filled as
// one box each, at the target size whatever the scale, so no module is drawn twice.
void TBarcode2DBase::DrawModules(TCanvas& g, const Frame& f, int x, int y, int band) const {
    if (FRotation != 0 && FRotation != 90 && FRotation != 180 && FRotation != 270)
        return;
    if (FWidth <= 0 || FHeight <= 0)
        return;
    QPoint offset;
    if (QImage* image = g.DirectImage(offset)) {
        WriteModules(*image, f, x + offset.x(), y + offset.y(), band);
        return;
    }
    g.SetBrushColor(clWhite);
    g.FillRect(ModuleBox(f, x, y, band, 0, 0) | ModuleBox(f, x, y, band, FHeight - 1, FWidth - 1));
    std::vector<QRect> runs;
    const int stride = RowStride();
    for (int i = 0; i < FHeight; ++i) {
        const auto* row = reinterpret_cast<const uchar*>(FImage.constData()) + i * stride;
        const auto dark = [row](int j) { return (row[j / 8] & (0x80 >> (j % 8))) != 0; };
        for (int j = 0; j < FWidth; ++j) {
            if (!dark(j))
                continue;
            const int first = j;
            while (j + 1 < FWidth && dark(j + 1))
                ++j;
            runs.push_back(ModuleBox(f, x, y, band, i, first) | ModuleBox(f, x, y, band, i, j));
        }
    }
    g.SetBrushColor(clBlack);
    g.FillRects(runs);
}

// The modules of one row of the turned symbol, counted from its top left: 1 dark, 0 light.
void TBarcode2DBase::ShownRow(int row, std::vector<uint8_t>& out) const {
    const auto* bits = reinterpret_cast<const uchar*>(FImage.constData());
    const int stride = RowStride();
    const auto dark = [&](int r, int c) { return uint8_t(bits[r * stride + c / 8] >> (7 - c % 8) & 1); };
    const int count = int(out.size());
    switch (FRotation) {
    case 0:
        for (int k = 0; k < count; ++k)
            out[size_t(k)] = dark(row, k);
        break;
    case 90:
        for (int k = 0; k < count; ++k)
            out[size_t(k)] = dark(k, FWidth - 1 - row);
        break;
    case 180:
        for (int k = 0; k < count; ++k)
            out[size_t(k)] = dark(FHeight - 1 - row, FWidth - 1 - k);
        break;
    default:
        for (int k = 0; k < count; ++k)
            out[size_t(k)] = dark(FHeight - 1 - k, row);
        break;
    }
}

// The turned symbol straight into the scanlines of a 32-bit image: each row of shown modules is
// written once as runs of one colour, light and dark alike, and copied to the other pixel rows of
// its band, or from the band above where the modules repeat, so the cost follows the pixels drawn.
void TBarcode2DBase::WriteModules(QImage& image, const Frame& f, int x, int y, int band) const {
    const bool across = FRotation == 0 || FRotation == 180;
    const int columns = across ? FWidth : FHeight;
    const int rows = across ? FHeight : FWidth;
    // The module at (0, k) or (k, 0) of the turned symbol, as a module of the bitmap.
    const auto moduleAt = [&](int shownRow, int shownColumn) {
        switch (FRotation) {
        case 0:
            return QPoint(shownColumn, shownRow);
        case 90:
            return QPoint(FWidth - 1 - shownRow, shownColumn);
        case 180:
            return QPoint(FWidth - 1 - shownColumn, FHeight - 1 - shownRow);
        default:
            return QPoint(shownRow, FHeight - 1 - shownColumn);
        }
    };
    std::vector<int> left(size_t(columns) + 1);
    for (int k = 0; k < columns; ++k) {
        const QPoint m = moduleAt(0, k);
        const QRect box = ModuleBox(f, x, y, band, m.y(), m.x());
        left[size_t(k)] = box.left();
        left[size_t(k) + 1] = box.left() + box.width();
    }
    std::vector<int> top(size_t(rows) + 1);
    for (int k = 0; k < rows; ++k) {
        const QPoint m = moduleAt(k, 0);
        const QRect box = ModuleBox(f, x, y, band, m.y(), m.x());
        top[size_t(k)] = box.top();
        top[size_t(k) + 1] = box.top() + box.height();
    }
    const int xFirst = std::clamp(left.front(), 0, image.width());
    const int xEnd = std::clamp(left.back(), 0, image.width());
    if (xFirst >= xEnd)
        return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto line = [&](int py) { return reinterpret_cast<QRgb*>(bits + py * stride); };
    const size_t bytes = size_t(xEnd - xFirst) * sizeof(QRgb);
    std::vector<uint8_t> shown(static_cast<size_t>(columns));
    std::vector<uint8_t> previous;
    int written = -1;
    for (int r = 0; r < rows; ++r) {
        const int yFirst = std::clamp(top[size_t(r)], 0, image.height());
        const int yEnd = std::clamp(top[size_t(r) + 1], 0, image.height());
        if (yFirst >= yEnd)
            continue;
        ShownRow(r, shown);
        QRgb* first = line(yFirst);
        if (written >= 0 && shown == previous) {
            std::memcpy(first + xFirst, line(written) + xFirst, bytes);
        } else {
            for (int k = 0; k < columns;) {
                int end = k + 1;
                while (end < columns && shown[size_t(end)] == shown[size_t(k)])
                    ++end;
                const int from = std::clamp(left[size_t(k)], xFirst, xEnd);
                const int to = std::clamp(left[size_t(end)], xFirst, xEnd);
                std::fill(first + from, first + to, shown[size_t(k)] ? kDark : kLight);
                k = end;
            }
            previous = shown;
        }
        for (int py = yFirst + 1; py < yEnd; ++py)
            std::memcpy(line(py) + xFirst, first + xFirst, bytes);
        written = yFirst;
    }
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
