/*
 * Checks the ruler by drawing it a second time: Configure applies a RulerSetup to a TVecRuler,
 * Render paints it into an image, and Expected builds the same strip from its geometry.
 * BeforeNumbers cuts and turns the painted image so that both orientations compare with one
 * layout. The digits are only looked for as dark pixels in small areas, which keeps the font out
 * of the result. The scroll box is checked separately, by its bar values and by counting its
 * signals.
 */
#include "designer/vec_ruler.h"
#include "designer/vec_scroll_box.h"

#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// The offset is in pixels; start, bandStart and bandLength are in millimetres. A band length may
// be negative, which draws it backwards from its start, and without band the two band values have
// no effect.
struct RulerSetup {
    Qt::Orientation orientation;
    int dpi;
    double scale;
    int offset;
    double start;
    double bandStart = 0;
    double bandLength = 0;
    bool band = false;
};

// Length runs along the scale and thickness across it; a vertical ruler swaps them into height and
// width.
constexpr int kLength = 420;
constexpr int kThickness = 32;
// Numbers hang from 18 pixels across the strip; everything before that is compared pixel by pixel.
constexpr int kNumbersFrom = 18;

QImage Render(TVecRuler& ruler) {
    QImage image(ruler.size(), QImage::Format_RGB32);
    ruler.render(&image);
    return image;
}

// Sizes the ruler as well, which Render relies on for its image. Returning the same ruler lets the
// call stand inside Render.
TVecRuler& Configure(TVecRuler& ruler, const RulerSetup& s) {
    ruler.resize(s.orientation == Qt::Horizontal ? QSize(kLength, kThickness) : QSize(kThickness, kLength));
    ruler.SetDPI(s.dpi);
    ruler.SetScale(s.scale);
    ruler.SetOffset(s.offset);
    ruler.SetStart(s.start);
    ruler.SetBlackArea(s.bandStart, s.bandLength, s.band);
    return ruler;
}

// The strip as its geometry says it must look, drawn along x and across y; turned for a vertical
// ruler. Numbers are left out: they lie beyond the compared part.
QImage Expected(const RulerSetup& s, QColor face, QColor strip) {
    QImage image(kLength, kThickness, QImage::Format_RGB32);
    image.fill(face);
    // The strip fills rows 3 to 29; pixels before the offset keep the face colour.
    for (int x = s.offset; x < kLength; ++x)
        for (int y = 3; y < kThickness - 2; ++y)
            image.setPixelColor(x, y, strip);
    // Pixels per millimetre: 127 dpi at scale 1 gives exactly 5.
    const double p = s.dpi / 25.4 * s.scale;
    // The offset is added after rounding, so it moves the ticks without changing their spacing.
    const auto pos = [&](double mm) { return int(std::nearbyint(p * (mm - s.start))) + s.offset; };
    // Starts at the first whole millimetre in view: a start of 3.5 begins with the tick for 4.
    for (int i = int(std::ceil(s.start)); i <= int(std::ceil((kLength - s.offset) / p + s.start)); ++i) {
        const int e = i % 10 == 0 ? 6 : i % 5 == 0 ? 4 : 2;
        // Ticks that would crowd are left out. At 96 dpi a centimetre is 37.8 pixels, below 41, so
        // single millimetres go; at half scale it is 18.9, below 21, and only centimetres remain.
        if ((e == 2 && p * 10 < 41) || (e == 4 && p * 10 < 21))
            continue;
        const int x = pos(i);
        // Centres the tick in 13 rows from row 3: height 6 covers rows 6 to 11, height 4 rows 7 to
        // 10 and height 2 rows 8 and 9. None reaches the band, which begins at row 12.
        for (int y = (13 - e) / 2 + 3; y < (13 - e) / 2 + 3 + e && x >= 0 && x < kLength; ++y)
            image.setPixelColor(x, y, Qt::black);
    }
    if (s.band) {
        const int from = pos(s.bandStart);
        int length = int(std::nearbyint(p * s.bandLength));
        // A band too short for a pixel still shows as one: 0.01 mm at 5 pixels per millimetre
        // rounds to 0 and becomes 1.
        length = length == 0 ? 1 : length;
        // Taking the smaller end first handles negative lengths: from 20 mm with -5 mm the ends
        // are 100 and 75, so pixels 75 to 99 are filled.
        for (int x = std::min(from, from + length); x < std::max(from, from + length); ++x)
            for (int y = 12; y < 18; ++y)
                image.setPixelColor(x, y, Qt::black);
    }
    return image;
}

// The part of a rendered ruler before its numbers, laid along x like Expected.
QImage BeforeNumbers(const QImage& rendered, Qt::Orientation orientation) {
    if (orientation == Qt::Horizontal)
        return rendered.copy(0, 0, kLength, kNumbersFrom);
    QImage along(kLength, kNumbersFrom, QImage::Format_RGB32);
    // Swapping the coordinates turns the vertical strip, so its distance from the left edge
    // becomes the row.
    for (int x = 0; x < kLength; ++x)
        for (int y = 0; y < kNumbersFrom; ++y)
            along.setPixel(x, y, rendered.pixel(y, x));
    return along;
}

// Both ends of the area are included, and pixels outside the image are skipped. Grey below 100
// counts as dark, so thin smoothed digits are found too.
bool HasDarkPixel(const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

} // namespace

TEST(VecRulerTest, TicksBandsAndStripFollowTheRulersGeometry) {
    const RulerSetup cases[] = {
        {Qt::Horizontal, 300, 1.0, 0, 0},
        {Qt::Horizontal, 203, 1.0, 0, 0},
        {Qt::Horizontal, 96, 1.0, 0, 0},
        {Qt::Horizontal, 300, 0.5, 0, 0},
        {Qt::Horizontal, 203, 0.5, 0, 0},
        {Qt::Horizontal, 96, 0.5, 0, 0},
        {Qt::Horizontal, 203, 1.0, 59, 0},
        {Qt::Horizontal, 203, 1.0, 0, 10},
        {Qt::Vertical, 300, 1.0, 0, 0},
        {Qt::Vertical, 96, 0.5, 25, 3.5},
        {Qt::Horizontal, 127, 1.0, 0, 0, 20, 0.01, true},
        {Qt::Horizontal, 127, 1.0, 0, 0, 20, -5, true},
        {Qt::Vertical, 203, 1.0, 10, 0, 4, 30, true},
    };
    for (const RulerSetup& s : cases) {
        TVecRuler ruler(s.orientation);
        const QImage rendered = Render(Configure(ruler, s));
        // The colours come from the ruler's own palette, so the comparison holds under any theme.
        const QImage expected =
            Expected(s, ruler.palette().color(QPalette::Button), ruler.palette().color(QPalette::Base));
        EXPECT_EQ(BeforeNumbers(rendered, s.orientation), expected.copy(0, 0, kLength, kNumbersFrom))
            << s.dpi << " dpi, scale " << s.scale << ", offset " << s.offset << ", start " << s.start
            << ", band " << s.bandLength;
    }
}

TEST(VecRulerTest, NumbersAreCentimetresHangingAtTheirTicks) {
    TVecRuler horizontal(Qt::Horizontal);
    // 254 dpi makes a millimetre exactly 10 pixels. With start 10 and offset 59 the 10 mm tick
    // stands at 59 and the 20 mm tick at 159, which the searched areas surround.
    const QImage afterScroll = Render(Configure(horizontal, {Qt::Horizontal, 254, 1.0, 59, 10}));
    EXPECT_TRUE(HasDarkPixel(afterScroll, QRect(55, 18, 9, 12))) << "the number 1 at the offset after 10 mm";
    EXPECT_FALSE(HasDarkPixel(afterScroll, QRect(100, 18, 50, 12))) << "no number between the centimetres";
    EXPECT_TRUE(HasDarkPixel(afterScroll, QRect(155, 18, 9, 12))) << "2 a centimetre further";

    TVecRuler vertical(Qt::Vertical);
    const QImage turned = Render(Configure(vertical, {Qt::Vertical, 254, 1.0, 0, 0}));
    EXPECT_TRUE(HasDarkPixel(turned, QRect(18, 95, 12, 11))) << "the turned 1 beside the 10 mm tick";
    EXPECT_FALSE(HasDarkPixel(turned, QRect(18, 40, 12, 20)));
}

TEST(VecScrollBoxTest, EveryScrollTellsItsDirectionAndALineStepsOnce) {
    TVecScrollBox box;
    auto* content = new QLabel;
    // Far larger than the box, so both scroll bars have a range to move in.
    content->setFixedSize(2000, 2000);
    box.setWidget(content);
    box.resize(300, 200);
    box.show();
    QSignalSpy vertical(&box, &TVecScrollBox::OnVScroll);
    QSignalSpy horizontal(&box, &TVecScrollBox::OnHScroll);
    box.ScrollLine(Qt::Vertical, true);
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->singleStep());
    // A page step and a set value are two different ways to scroll; each must be told once, and
    // only to the horizontal signal.
    box.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    box.horizontalScrollBar()->setValue(40);
    EXPECT_EQ(vertical.count(), 1);
    EXPECT_EQ(horizontal.count(), 2);
    box.ScrollLine(Qt::Vertical, false);
    EXPECT_EQ(box.verticalScrollBar()->value(), 0);
    EXPECT_EQ(vertical.count(), 2);
}
