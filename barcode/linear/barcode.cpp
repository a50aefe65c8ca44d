#include "barcode/linear/barcode.h"

#include "barcode/linear/code128.h"
#include "barcode/linear/module_string.h"
#include "platform/canvas.h"
#include "platform/exception.h"
#include "platform/round.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

namespace zentrik {

using module_string::DigitOf;
using module_string::Fail;

namespace {

// Blanks and control characters around the data are typing noise for the numeric symbologies.
void TrimControls(QByteArray& text) {
    const char* chars = text.constData();
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && uint8_t(chars[first]) <= ' ')
        ++first;
    while (last > first && uint8_t(chars[last - 1]) <= ' ')
        --last;
    if (first > 0 || last < text.size())
        text = text.mid(first, last - first);
}

bool AllDigits(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void TBarcode::Assign(const TBarcode& source) {
    FHeight = source.FHeight;
    FText = source.FText;
    textSet_ = source.FText;
    encoded_ = false;
    FTop = source.FTop;
    FLeft = source.FLeft;
    FModul = source.FModul;
    FRatio = source.FRatio;
    FTyp = source.FTyp;
    FCheckSum = source.FCheckSum;
    FAngle = source.FAngle;
    FColor = source.FColor;
    FColorBar = source.FColorBar;
    FCheckSumMethod = source.FCheckSumMethod;
}

QByteArray TBarcode::SetLen(int pI) const {
    return module_string::PadLeft(FText, pI);
}

void TBarcode::MakeModules() {
    const bool unclamped = (FTyp >= bcCode128 && FTyp <= bcCodeMSI) || FTyp >= bcCodeEAN128;
    if (!unclamped)
        FRatio = std::clamp(FRatio, FTyp == bcCode_2_5_matrix ? 2.25 : 2.0, 3.0);
    modules[0] = int8_t(FModul);
    modules[1] = int8_t(Round(FModul * FRatio));
    modules[2] = int8_t(modules[1] * 3 / 2);
    modules[3] = int8_t(modules[1] * 2);
}

QByteArray TBarcode::MakeData() {
    MakeModules();
    if (encoded_)
        return encodedData_;
    if (FTyp < 0 || FTyp >= kBarcodeTypeCount)
        Fail(QStringLiteral("TBarcode: wrong BarcodeType"));
    if (BCdata[FTyp].num)
        CheckNumeric();
    encodedData_ = Encode();
    encoded_ = true;
    return encodedData_;
}

void TBarcode::SetText(const QByteArray& text) {
    // The text as set before, or as encoding rewrote it, encodes to the symbol kept.
    if (encoded_ && (text == textSet_ || text == FText))
        return;
    textSet_ = text;
    FText = text;
    encoded_ = false;
}

void TBarcode::CheckNumeric() {
    TrimControls(FText);
    const bool escapes = FTyp == bcCode128C || FTyp == bcCodeEAN128C;
    if (!(escapes ? AllDigits(code128::RemoveEscapes(FText)) : AllDigits(FText)))
        Fail(QStringLiteral("Barcode must be numeric"));
}

QByteArray TBarcode::Encode() {
    switch (FTyp) {
    case bcCode_2_5_interleaved:
        return Code_2_5_interleaved();
    case bcCode_2_5_industrial:
        return Code_2_5_industrial();
    case bcCode_2_5_matrix:
        return Code_2_5_matrix();
    case bcCode39:
        return Code_39();
    case bcCode39Extended:
        return Code_39Extended();
    case bcCode93:
        return Code_93();
    case bcCode93Extended:
        return Code_93Extended();
    case bcCodeMSI:
        return Code_MSI();
    case bcCodePostNet:
        return Code_PostNet();
    case bcCodeCodabar:
        return Code_Codabar();
    case bcCodeEAN8:
        return Code_EAN8();
    case bcCodeEAN13:
        return Code_EAN13();
    case bcCodeUPC_A:
        return Code_UPC_A();
    case bcCodeUPC_E0:
        return Code_UPC_E(false);
    case bcCodeUPC_E1:
        return Code_UPC_E(true);
    case bcCodeUPC_Supp2:
        return Code_Supp2();
    case bcCodeUPC_Supp5:
        return Code_Supp5();
    default:
        return Code_128();
    }
}

QByteArray TBarcode::DoCheckSumming(const QByteArray& data) const {
    if (FCheckSumMethod == csmNone)
        return data;
    int sum = 0;
    bool weightThree = true;
    for (qsizetype i = data.size() - 1; i >= 0; --i) {
        sum += DigitOf(data[i]) * (weightThree ? 3 : 1);
        weightThree = !weightThree;
    }
    const int rest = sum % 10;
    QByteArray out(data.size() + 1, Qt::Uninitialized);
    std::copy(data.begin(), data.end(), out.begin());
    out.back() = char('0' + (rest == 0 ? 0 : 10 - rest));
    return out;
}

void TBarcode::OneBarProps(char code, int& Width, TBarLineType& lt) const {
    if (code >= '0' && code <= '3') {
        Width = modules[code - '0'];
        lt = TBarLineType::white;
    } else if (code >= '5' && code <= '8') {
        Width = modules[code - '5'];
        lt = TBarLineType::black;
    } else if (code >= 'A' && code <= 'D') {
        Width = modules[code - 'A'];
        lt = TBarLineType::black_half;
    } else {
        Fail(QStringLiteral("TBarcode: internal Error"));
    }
}

// The width class of each module character ('0'-'3' spaces, '5'-'8' bars, 'A'-'D' half bars), -1
// for characters outside the notation.
constexpr std::array<int8_t, 256> kWidthClass = [] {
    std::array<int8_t, 256> classes{};
    classes.fill(-1);
    for (int k = 0; k < 4; ++k) {
        classes['0' + k] = int8_t(k);
        classes['5' + k] = int8_t(k);
        classes['A' + k] = int8_t(k);
    }
    return classes;
}();

int TBarcode::WidthOf(const QByteArray& data) const {
    int width = 0;
    for (char code : data) {
        const int k = kWidthClass[uint8_t(code)];
        if (k < 0) {
            int w = 0;
            TBarLineType lt;
            OneBarProps(code, w, lt); // throws the notation's error
        }
        width += modules[size_t(k)];
    }
    return width;
}

int TBarcode::GetWidth() {
    return WidthOf(MakeData());
}

void TBarcode::DrawBarcode(TCanvas& canvas, const QRect& rect, bool ShowText) {
    const QByteArray data = MakeData();
    const int W = WidthOf(data);
    FLeft = 0;
    FTop = 0;
    if (W <= 0 || rect.width() <= 0 || rect.height() <= 0)
        return;
    const QSize size = ScratchSize(rect, W);
    if (ShowText)
        ReserveTextBand();
    if (size.isEmpty())
        return;
    if (QuarterTurn() && canvas.Painter().transform().type() <= QTransform::TxTranslate) {
        PaintBars(canvas, rect, size, data, W);
        return;
    }
    QImage bitmap = MakeBitmap(size.width(), size.height());
    if (bitmap.isNull())
        return;
    if (QuarterTurn()) {
        bar_raster::WriteBars(bitmap, bitmap.rect(), size, BarBoxes(data, W, size), ToQColor(FColor).rgb(),
                              ToQColor(FColorBar).rgb());
    } else {
        TCanvas scratch(bitmap);
        std::lock_guard lock(scratch.Mutex());
        DoLines(data, W, scratch);
    }
    canvas.StretchDraw(rect, bitmap);
}

bool TBarcode::Vertical() const {
    return FAngle != 0 && FAngle != 180;
}

QSize TBarcode::ScratchSize(const QRect& rect, int W) {
    // One pixel per narrow module along the symbol; across it, the rectangle's aspect.
    if (Vertical()) {
        FHeight = int(Round(rect.width() / (double(rect.height()) / W)));
        return {FHeight, W};
    }
    FHeight = int(Round(rect.height() / (double(rect.width()) / W)));
    return {W, FHeight};
}

void TBarcode::ReserveTextBand() {
    const int band = 2 - FFont.Height;
    const bool eanUpc = FTyp >= bcCodeEAN8 && FTyp <= bcCodeUPC_E1;
    FHeight -= eanUpc ? band / 2 : band + 2;
    // The bars move past the band where the text comes first.
    const int skip = eanUpc ? (band + 2) / 2 : band + 2;
    if (Vertical() && FAngle == 270)
        FLeft = skip;
    else if (!Vertical() && FAngle == 180)
        FTop = skip;
}

QPoint TBarcode::TurnedOrigin(int W, double s, double c) const {
    const int H = FHeight;
    QPoint origin(FLeft, FTop);
    if (s >= 0 && c >= 0)
        origin += QPoint(0, int(Round(W * s)));
    else if (s >= 0)
        origin += QPoint(int(-Round(W * c)), int(Round(W * s - H * c)));
    else if (c >= 0)
        origin += QPoint(int(-Round(H * s)), 0);
    else
        origin += QPoint(int(-Round(W * c) - Round(H * s)), int(-Round(H * c)));
    // The turned box would otherwise start one pixel outside the bitmap.
    if (FAngle == 90)
        origin += QPoint(0, -1);
    else if (FAngle == 180)
        origin += QPoint(-1, 0);
    return origin;
}

bool TBarcode::QuarterTurn() const {
    return FAngle == 0 || FAngle == 90 || FAngle == 180 || FAngle == 270;
}

TBarcode::Turn TBarcode::MakeTurn(int W) const {
    const double r = FAngle / 180 * std::numbers::pi;
    Turn turn{std::sin(r), std::cos(r), {}};
    turn.origin = TurnedOrigin(W, turn.s, turn.c);
    return turn;
}

// The corners of the bar or space of width w at x, turned: a half bar stands on the bottom edge.
std::array<QPoint, 4> TBarcode::BarCorners(int x, int w, TBarLineType lt, const Turn& turn) const {
    const int H = FHeight;
    const bool half = lt == TBarLineType::black_half;
    const int h = half ? H * 2 / 5 : H;
    std::array<QPoint, 4> points = {QPoint{x, 0}, QPoint{x, h}, QPoint{x + w - 1, h}, QPoint{x + w - 1, 0}};
    for (QPoint& p : points) {
        const double px = p.x();
        const double py = half ? H - p.y() : p.y();
        p = QPoint(int(Round(px * turn.c + py * turn.s)), int(Round(-px * turn.s + py * turn.c))) +
            turn.origin;
    }
    return points;
}

void TBarcode::DoLines(const QByteArray& data, int W, TCanvas& canvas) const {
    const Turn turn = MakeTurn(W);
    canvas.SetPenWidth(1);
    int x = 0;
    for (char code : data) {
        int w = 0;
        TBarLineType lt;
        OneBarProps(code, w, lt);
        const TColor color = lt == TBarLineType::white ? FColor : FColorBar;
        canvas.SetPenColor(color);
        canvas.SetBrushColor(color);
        const std::array<QPoint, 4> corners = BarCorners(x, w, lt, turn);
        canvas.Polygon(std::vector<QPoint>(corners.begin(), corners.end()));
        x += w;
    }
}

// At a quarter turn every bar is an upright box of the scratch bitmap, its outline included. Along
// the symbol a box runs from the bar's first pixel to its last, backwards where the turn runs the
// symbol backwards; across it every full bar spans the same pixels, and so does every half bar.
std::pair<int, int> TBarcode::AcrossSpan(const Turn& turn, const QSize& size, int y0, int y1) const {
    // At a quarter turn sine and cosine are whole, so the corners are whole too.
    const int is = int(Round(turn.s));
    const int ic = int(Round(turn.c));
    const bool horizontal = is == 0;
    const int across = horizontal ? ic : is;
    const int origin = horizontal ? turn.origin.y() : turn.origin.x();
    const int last = (horizontal ? size.height() : size.width()) - 1;
    const int a = y0 * across;
    const int b = y1 * across;
    return {std::max(std::min(a, b) + origin, 0), std::min(std::max(a, b) + origin, last)};
}

std::vector<bar_raster::Bar> TBarcode::BarBoxes(const QByteArray& data, int W, const QSize& size) const {
    const Turn turn = MakeTurn(W);
    const int is = int(Round(turn.s));
    const int ic = int(Round(turn.c));
    const bool horizontal = is == 0;
    const int along = horizontal ? ic : -is;
    const int alongOrigin = horizontal ? turn.origin.x() : turn.origin.y();
    const int alongLast = (horizontal ? size.width() : size.height()) - 1;
    const int H = FHeight;
    const std::pair full = AcrossSpan(turn, size, 0, H);
    // A half bar is the full bar less its head, the part away from the foot the symbol stands on,
    // so it is as long at every turn whichever end of the full bar the bitmap's edge cuts.
    const int head = H - H * 2 / 5;
    const bool footLast = (horizontal ? ic : is) > 0;
    const std::pair half =
        footLast ? std::pair(full.first + head, full.second) : std::pair(full.first, full.second - head);
    std::vector<bar_raster::Bar> bars(size_t(data.size()));
    int x = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        // WidthOf has checked every character, so the table lookups need no check of their own.
        const uint8_t code = uint8_t(data[qsizetype(i)]);
        const int w = modules[size_t(kWidthClass[code])];
        const int a = x * along;
        const int b = (x + w - 1) * along;
        const int first = std::max(std::min(a, b) + alongOrigin, 0);
        const int last = std::min(std::max(a, b) + alongOrigin, alongLast);
        const auto [low, high] = code >= 'A' ? half : full;
        const QRect box = horizontal ? QRect(QPoint(first, low), QPoint(last, high))
                                     : QRect(QPoint(low, first), QPoint(high, last));
        bars[i] = {box, code >= '5'};
        x += w;
    }
    // Left to right and top to bottom whatever the turn, so the bars of an upright symbol follow
    // each other along its band: at 180 and 90 degrees they were made the other way.
    if (along < 0)
        std::reverse(bars.begin(), bars.end());
    return bars;
}

bool TBarcode::OneBand(const QByteArray& data) const {
    return !Vertical() && std::all_of(modules.begin(), modules.end(), [](int8_t w) { return w > 0; }) &&
           std::none_of(data.begin(), data.end(), [](char code) { return code >= 'A'; });
}

// The boxes BarBoxes makes for an upright symbol, written as they are read: upright, the bars fill
// the scratch bitmap's width side by side in the rows of a full bar; at 180 degrees they come
// right to left.
void TBarcode::WriteBand(QImage& image, const QRect& rect, const QSize& size, const QByteArray& data,
                         int W) const {
    const auto [top, bottom] = AcrossSpan(MakeTurn(W), size, 0, FHeight);
    if (bottom - top + 1 < size.height())
        bar_raster::Whiten(image, rect);
    const QRgb light = ToQColor(FColor).rgb();
    const QRgb dark = ToQColor(FColorBar).rgb();
    bar_raster::BandWriter band(image, rect, size, top, bottom);
    const auto put = [&, x = 0](char code) mutable {
        const int w = modules[size_t(kWidthClass[uint8_t(code)])];
        band.Put(x, x + w, code >= '5' ? dark : light);
        x += w;
    };
    if (FAngle == 180)
        std::for_each(data.rbegin(), data.rend(), put);
    else
        std::for_each(data.begin(), data.end(), put);
    band.Finish();
}

// The scratch bitmap's boxes painted onto the canvas where stretching the bitmap would put them,
// without the bitmap.
void TBarcode::PaintBars(TCanvas& canvas, const QRect& rect, const QSize& size, const QByteArray& data,
                         int W) const {
    QPoint offset;
    if (QImage* image = canvas.DirectImage(offset)) {
        if (OneBand(data))
            WriteBand(*image, rect.translated(offset), size, data, W);
        else
            bar_raster::WriteBars(*image, rect.translated(offset), size, BarBoxes(data, W, size),
                                  ToQColor(FColor).rgb(), ToQColor(FColorBar).rgb());
        return;
    }
    const std::vector<bar_raster::Bar> bars = BarBoxes(data, W, size);
    const bar_raster::ScaledAxis across(size.width(), rect.width());
    const bar_raster::ScaledAxis down(size.height(), rect.height());
    if (bar_raster::LeavesGaps(bars, size))
        canvas.Painter().fillRect(rect, Qt::white);
    const QColor light = ToQColor(FColor);
    const QColor dark = ToQColor(FColorBar);
    for (const bar_raster::Bar& bar : bars)
        if (!bar.box.isEmpty())
            canvas.Painter().fillRect(bar_raster::TargetBox(across, down, rect, bar.box),
                                      bar.dark ? dark : light);
}

} // namespace zentrik
