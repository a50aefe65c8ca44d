/*
 * Paints a millimetre scale along a horizontal or vertical strip. Each setter stores its value and
 * asks for a repaint, so nothing is drawn until paintEvent runs. That fills the background and the
 * strip, then DrawScale walks the whole millimetres and adds the band last. Ticks, numbers and the
 * start of the band take their pixel from PosOf, which keeps them aligned at any zoom.
 */
#include "designer/vec_ruler.h"

#include <QPainter>
#include <cmath>

namespace zentrik {

namespace {

// Across the strip: ticks are centred 9 pixels from the outer edge, the band lies from 12 to 18
// pixels and the numbers hang from 18 pixels.
constexpr int kBandFrom = 12;
constexpr int kBandTo = 18;
constexpr int kNumberAt = 18;
constexpr int kStripInset = 3;

int RoundInt(long double value) {
    return int(std::nearbyintl(value));
}

// The length also serves DrawScale as the rank of the tick: 6 marks a centimetre, 4 a half
// centimetre, 2 a plain millimetre.
int TickLength(int i) {
    const int magnitude = std::abs(i);
    if (magnitude % 10 == 0)
        return 6;
    return magnitude % 5 == 0 ? 4 : 2;
}

} // namespace

TVecRuler::TVecRuler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    // The whole strip is painted on every paint; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFont(QStringLiteral("Arial"), 8));
}

void TVecRuler::SetOffset(int value) {
    FOffset = value;
    update();
}

void TVecRuler::SetScale(long double value) {
    FScale = value;
    update();
}

void TVecRuler::SetDPI(int value) {
    FDPI = value;
    update();
}

void TVecRuler::SetStart(long double value) {
    FStart = value;
    update();
}

void TVecRuler::SetUnits(TVecRulerUnits value) {
    FUnits = value;
    update();
}

void TVecRuler::SetPosition(long double value) {
    FPosition = value;
    update();
}

void TVecRuler::SetSize(int value) {
    FSize = value;
    update();
}

void TVecRuler::SetBlackArea(long double startBlack, long double lenBlack, bool isShowBlack) {
    FStartBlack = startBlack;
    FLenBlack = lenBlack;
    FIsShowBlack = isShowBlack;
    update();
}

long double TVecRuler::PixelsPerMm() const {
    return FDPI / 25.4L * FScale;
}

int TVecRuler::Length() const {
    if (FSize != 0)
        return FSize;
    return orientation_ == Qt::Vertical ? height() : width();
}

// The offset is added after rounding, so changing it shifts all marks by the same whole pixels.
// With 300 DPI, scale 1, start 0 and offset 20, 10 mm is 118.11 pixels, rounds to 118 and lands at
// 138.
int TVecRuler::PosOf(long double mm) const {
    return RoundInt(PixelsPerMm() * (mm - FStart)) + FOffset;
}

void TVecRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const int end = FSize != 0 ? FOffset + FSize : Length();
    // A QRect built from two points includes both corners, hence end - 1 for the last pixel.
    const QRect strip = orientation_ == Qt::Vertical
                            ? QRect(QPoint(kStripInset, FOffset), QPoint(width() - 3, end - 1))
                            : QRect(QPoint(FOffset, kStripInset), QPoint(end - 1, height() - 3));
    painter.fillRect(strip, palette().color(QPalette::Base));
    DrawScale(painter);
}

// A resolution or zoom of zero or below has no millimetres to mark: the value loop would never
// end, so nothing is drawn.
void TVecRuler::DrawScale(QPainter& painter) const {
    const long double p = PixelsPerMm();
    if (!(p > 0))
        return;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    const auto first = int(std::ceil(FStart));
    const auto last = int(std::ceil((Length() - FOffset) / p + FStart));
    for (int i = first; i <= last; ++i) {
        const int e = TickLength(i);
        // Ticks thin out before they crowd: millimetres go below 4.1 pixels per mm, half
        // centimetres below 2.1. 96 DPI at scale 1 gives about 3.78, so only the 5 and 10 mm ticks
        // stay.
        if ((e == 2 && p * 10 < 41) || (e == 4 && p * 10 < 21))
            continue;
        const int pos = PosOf(i);
        DrawTick(painter, pos, e);
        if (e == 6)
            DrawNumber(painter, pos, i / 10);
    }
    if (FIsShowBlack)
        DrawBand(painter);
}

void TVecRuler::DrawTick(QPainter& painter, int pos, int length) const {
    // Length 6 covers pixels 6 to 11, length 4 covers 7 to 10 and length 2 covers 8 to 9, so a
    // tick ends before the band at 12.
    const int from = (13 - length) / 2 + kStripInset;
    const int to = from + length - 1;
    if (orientation_ == Qt::Vertical)
        painter.drawLine(from, pos, to, pos);
    else
        painter.drawLine(pos, from, pos, to);
}

void TVecRuler::DrawNumber(QPainter& painter, int pos, int number) const {
    const QString text = QString::number(number);
    const int width = painter.fontMetrics().horizontalAdvance(text);
    const int height = painter.fontMetrics().height();
    painter.save();
    if (orientation_ == Qt::Vertical) {
        // After the turn the text runs upwards and its height extends to the right of the origin;
        // restore undoes this for the marks that follow.
        painter.translate(kNumberAt, pos);
        painter.rotate(-90);
        painter.drawText(QRect(-width / 2, 0, width, height), Qt::AlignCenter, text);
    } else {
        painter.drawText(QRect(pos - width / 2, kNumberAt, width, height), Qt::AlignCenter, text);
    }
    painter.restore();
}

// A band too short to round to a pixel still shows as one.
void TVecRuler::DrawBand(QPainter& painter) const {
    const int from = PosOf(FStartBlack);
    int length = RoundInt(PixelsPerMm() * FLenBlack);
    if (length == 0)
        length = 1;
    // A negative length becomes a positive extent: from 118 with length -59 fills pixels 59 to
    // 117.
    const int along = std::min(from, from + length);
    const int extent = std::abs(length);
    const QRect band = orientation_ == Qt::Vertical ? QRect(kBandFrom, along, kBandTo - kBandFrom, extent)
                                                    : QRect(along, kBandFrom, extent, kBandTo - kBandFrom);
    painter.fillRect(band, Qt::black);
}

} // namespace zentrik
