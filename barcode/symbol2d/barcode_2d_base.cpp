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

namespace {

// The pixel edges along one axis of the shown symbol, ascending: count modules of step pixels laid
// from origin, or back from it where the turn runs them the other way. Each edge is its exact
// position rounded once, shared by the modules on both sides of it, so neighbours never leave a
// gap or overlap between them, whatever the scale and whichever way the symbol is drawn.
std::vector<int> ModuleEdges(double origin, double step, int count, bool backwards, int shift) {
    std::vector<int> edges(size_t(count) + 1);
    for (int k = 0; k <= count; ++k) {
        const double exact = backwards ? origin - (count - k) * step : origin + k * step;
        edges[size_t(k)] = int(Round(exact)) + shift;
    }
    return edges;
}

} // namespace

// Shown column k of the turned symbol spans columns[k] to columns[k + 1] - 1, shown row r spans
// rows[r] to rows[r + 1] - 1.
struct TBarcode2DBase::Grid {
    std::vector<int> columns;
    std::vector<int> rows;
};

TBarcode2DBase::Grid TBarcode2DBase::ShownGrid(const Frame& f, int x, int y, int band) const {
    const double w = FPixelWidth;
    const double h = FPixelHeight;
    switch (FRotation) {
    case 0:
        return {ModuleEdges(x, w * f.sx, FWidth, false, f.qx),
                ModuleEdges(y, h * f.sy, FHeight, false, f.qy)};
    case 90:
        return {ModuleEdges(x, h * f.sx, FHeight, false, f.qx),
                ModuleEdges(y + f.Xs, w * f.sy, FWidth, true, f.qy)};
    case 180:
        return {ModuleEdges(x + f.Xs, w * f.sx, FWidth, true, f.qx),
                ModuleEdges(y + band + f.Ys, h * f.sy, FHeight, true, f.qy)};
    default:
        return {ModuleEdges(x + band + f.Ys, h * f.sx, FHeight, true, f.qx),
                ModuleEdges(y, w * f.sy, FWidth, false, f.qy)};
    }
}

// The symbol's area is cleared to light once; each shown row's runs of dark modules are then
// filled as one box each, on the edges the scanline writer uses, so both draw the same pixels.
void TBarcode2DBase::DrawModules(TCanvas& g, const Frame& f, int x, int y, int band) const {
    if (FRotation != 0 && FRotation != 90 && FRotation != 180 && FRotation != 270)
        return;
    if (FWidth <= 0 || FHeight <= 0)
        return;
    const Grid grid = ShownGrid(f, x, y, band);
    QPoint offset;
    if (QImage* image = g.DirectImage(offset)) {
        WriteModules(*image, grid, offset);
        return;
    }
    const auto box = [&](int column, int columnEnd, int row, int rowEnd) {
        return QRect(QPoint(grid.columns[size_t(column)], grid.rows[size_t(row)]),
                     QPoint(grid.columns[size_t(columnEnd)] - 1, grid.rows[size_t(rowEnd)] - 1));
    };
    const int columns = int(grid.columns.size()) - 1;
    const int rows = int(grid.rows.size()) - 1;
    g.SetBrushColor(clWhite);
    g.FillRect(box(0, columns, 0, rows));
    std::vector<QRect> runs;
    std::vector<uint8_t> shown(size_t(columns), 0);
    for (int r = 0; r < rows; ++r) {
        ShownRow(r, shown);
        for (int k = 0; k < columns; ++k) {
            if (!shown[size_t(k)])
                continue;
            int end = k + 1;
            while (end < columns && shown[size_t(end)])
                ++end;
            const QRect run = box(k, end, r, r + 1);
            if (!run.isEmpty())
                runs.push_back(run);
            k = end;
        }
    }
    g.SetBrushColor(clBlack);
    g.FillRects(runs);
}

// The modules of one row of the turned symbol, counted from its top left: 1 dark, 0 light.
void TBarcode2DBase::ShownRow(int row, std::vector<uint8_t>& out) const {
    const auto* bits = reinterpret_cast<const uchar*>(FImage.constData());
    const int stride = RowStride();
    const auto dark = [&](int r, int c) {
        const auto column = unsigned(c);
        return uint8_t(bits[r * stride + int(column >> 3)] >> (7 - (column & 7)) & 1);
    };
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
void TBarcode2DBase::WriteModules(QImage& image, const Grid& grid, QPoint offset) const {
    const int columns = int(grid.columns.size()) - 1;
    const int rows = int(grid.rows.size()) - 1;
    std::vector<int> left(grid.columns);
    for (int& edge : left)
        edge += offset.x();
    std::vector<int> top(grid.rows);
    for (int& edge : top)
        edge += offset.y();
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
            // Light in one stroke, then the dark runs: short runs of each colour would each cost
            // a call of the library's fill.
            std::fill(first + xFirst, first + xEnd, kLight);
            for (int k = 0; k < columns;) {
                if (!shown[size_t(k)]) {
                    ++k;
                    continue;
                }
                int end = k + 1;
                while (end < columns && shown[size_t(end)])
                    ++end;
                const int from = std::clamp(left[size_t(k)], xFirst, xEnd);
                const int to = std::clamp(left[size_t(end)], xFirst, xEnd);
                for (QRgb* pixel = first + from; pixel < first + to; ++pixel)
                    *pixel = kDark;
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
