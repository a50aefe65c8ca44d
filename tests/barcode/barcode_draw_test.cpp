#include "barcode/linear/barcode.h"
#include "platform/canvas.h"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

TBarcode Make(TBarcodeType typ, const QByteArray& text, double angle = 0) {
    TBarcode barcode;
    barcode.SetTyp(typ);
    barcode.SetChecksum(true);
    barcode.SetText(text);
    barcode.SetAngle(angle);
    return barcode;
}

// Draws into a white image exactly the size of the target rectangle.
QImage Draw(TBarcode& barcode, const QSize& size, bool showText = false) {
    QImage image = MakeBitmap(size.width(), size.height());
    TCanvas canvas(image);
    barcode.DrawBarcode(canvas, QRect(QPoint(0, 0), size), showText);
    return image;
}

bool Dark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

TEST(DrawBarcode, PaintsOnePixelPerModuleAndStretches) {
    TBarcode barcode = Make(bcCodeEAN13, "590123412345");
    const QImage image = Draw(barcode, QSize(190, 50));
    EXPECT_EQ(barcode.Height(), 25);
    // The guard bars 101 stretched by two.
    for (int y : {0, 25, 49}) {
        const bool expected[] = {true, true, false, false, true, true, false};
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(Dark(image, x, y), expected[x]) << x << "," << y;
    }
}

TEST(DrawBarcode, ReservesTheTextBandInsideTheBitmap) {
    const struct {
        TBarcodeType typ;
        QByteArray text;
        double angle;
        QSize rect;
        int fontHeight;
        int height;
        int left;
        int top;
    } cases[] = {
        // Band b = 2 + character height; EAN/UPC lose b div 2, the others b + 2.
        {bcCodeEAN13, "123", 0, {190, 50}, -12, 18, 0, 0},
        {bcCodeEAN13, "123", 180, {190, 50}, -12, 18, 0, 8},
        {bcCodeEAN13, "123", 90, {50, 190}, -12, 18, 0, 0},
        {bcCodeEAN13, "123", 270, {50, 190}, -12, 18, 8, 0},
        {bcCodeUPC_E0, "123456", 0, {102, 80}, -20, 29, 0, 0},
        {bcCode128B, "ABC", 0, {136, 60}, -12, 14, 0, 0},
        {bcCode128B, "ABC", 180, {136, 60}, -12, 14, 0, 16},
        {bcCode128B, "ABC", 270, {60, 136}, -12, 14, 16, 0},
    };
    for (const auto& c : cases) {
        TBarcode barcode = Make(c.typ, c.text, c.angle);
        barcode.Font().Height = c.fontHeight;
        Draw(barcode, c.rect, true);
        EXPECT_EQ(barcode.Height(), c.height) << BCdata[c.typ].Name << " " << c.angle;
        EXPECT_EQ(barcode.Left(), c.left) << BCdata[c.typ].Name << " " << c.angle;
        EXPECT_EQ(barcode.Top(), c.top) << BCdata[c.typ].Name << " " << c.angle;
    }
}

TEST(DrawBarcode, TextBandStaysBlankOnTheTextSide) {
    // 95 x 25 bitmap stretched by two; Height is 18, and a bar covers rows 0 to Height as a
    // polygon does; the band above the bars at 180 degrees is 8 rows.
    TBarcode upright = Make(bcCodeEAN13, "123", 0);
    const QImage below = Draw(upright, QSize(190, 50), true);
    EXPECT_TRUE(Dark(below, 0, 37));
    EXPECT_FALSE(Dark(below, 0, 38));
    TBarcode turned = Make(bcCodeEAN13, "123", 180);
    const QImage above = Draw(turned, QSize(190, 50), true);
    EXPECT_FALSE(Dark(above, 189, 15));
    EXPECT_TRUE(Dark(above, 189, 17));
}

// The quarter turns are exact: the turned images are the upright one turned counter-clockwise.
TEST(DrawBarcode, QuarterTurnsTurnTheUprightSymbol) {
    TBarcode upright = Make(bcCode128B, "Zentrik 42");
    const int W = upright.GetWidth();
    const int H = 30;
    const QImage base = Draw(upright, QSize(W, H));
    for (int angle : {90, 180, 270}) {
        TBarcode barcode = Make(bcCode128B, "Zentrik 42", angle);
        const bool vertical = angle != 180;
        const QImage image = Draw(barcode, vertical ? QSize(H, W) : QSize(W, H));
        int mismatches = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const QPoint turned = angle == 90    ? QPoint(y, W - 1 - x)
                                      : angle == 180 ? QPoint(W - 1 - x, H - 1 - y)
                                                     : QPoint(H - 1 - y, x);
                mismatches += Dark(base, x, y) != Dark(image, turned.x(), turned.y());
            }
        EXPECT_EQ(mismatches, 0) << angle;
    }
}

// The first bar of the symbol and the foot of its half bars, per angle.
TEST(DrawBarcode, StartAndBottomEdgeFollowTheAngle) {
    // PostNet "1": frame bar at module 0, the first half bar at module 3.
    const int H = 20;
    const struct {
        double angle;
        // First frame bar: a full line across.
        bool firstBarIsRow;
        bool firstAtFarEnd;
        // The half bar's foot lies on this side.
        const char* foot;
    } cases[] = {
        {0, false, false, "bottom"},
        {90, true, true, "right"},
        {180, false, true, "top"},
        {270, true, false, "left"},
    };
    for (const auto& c : cases) {
        TBarcode barcode = Make(bcCodePostNet, "1", c.angle);
        const int W = barcode.GetWidth();
        const QImage image = Draw(barcode, c.firstBarIsRow ? QSize(H, W) : QSize(W, H));
        const int first = c.firstAtFarEnd ? W - 1 : 0;
        const int half = c.firstAtFarEnd ? W - 4 : 3;
        for (int i = 0; i < H; ++i) {
            EXPECT_TRUE(c.firstBarIsRow ? Dark(image, i, first) : Dark(image, first, i))
                << c.angle << " " << i;
        }
        const std::string foot = c.foot;
        const auto halfDark = [&](int along) {
            return c.firstBarIsRow ? Dark(image, along, half) : Dark(image, half, along);
        };
        const bool footAtHighEnd = foot == "bottom" || foot == "right";
        EXPECT_TRUE(halfDark(footAtHighEnd ? H - 1 : 0)) << c.angle;
        EXPECT_FALSE(halfDark(footAtHighEnd ? 0 : H - 1)) << c.angle;
    }
}

// A POSTNET half bar is two fifths of a full bar at every turn: 20 of 50 pixels.
TEST(DrawBarcode, HalfBarsKeepTheirLengthAtEveryTurn) {
    const int H = 50;
    for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
        TBarcode barcode = Make(bcCodePostNet, "1", angle);
        const int W = barcode.GetWidth();
        const bool vertical = angle == 90 || angle == 270;
        const bool backwards = angle == 90 || angle == 180;
        const QImage image = Draw(barcode, vertical ? QSize(H, W) : QSize(W, H));
        // PostNet "1": frame bar at module 0, the first half bar at module 3.
        const auto darkAcross = [&](int module) {
            const int along = backwards ? W - 1 - module : module;
            int dark = 0;
            for (int i = 0; i < H; ++i)
                dark += vertical ? Dark(image, i, along) : Dark(image, along, i);
            return dark;
        };
        EXPECT_EQ(darkAcross(0), H) << angle;
        EXPECT_EQ(darkAcross(3), H * 2 / 5) << angle;
    }
}

TEST(DrawBarcode, PaintsBarsAndSpacesInTheirColours) {
    TBarcode barcode = Make(bcCode39, "A");
    barcode.SetColor(clBlue);
    barcode.SetColorBar(clRed);
    const QImage image = Draw(barcode, QSize(barcode.GetWidth(), 10));
    // '*' starts with a narrow bar and a wide space.
    EXPECT_EQ(image.pixelColor(0, 5), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(1, 5), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(2, 5), QColor(0, 0, 255));
}

TEST(DrawBarcode, FailuresPaintNothing) {
    TBarcode barcode = Make(bcCodeEAN13, "12A4");
    QImage image = MakeBitmap(95, 20);
    TCanvas canvas(image);
    EXPECT_ANY_THROW(barcode.DrawBarcode(canvas, QRect(0, 0, 95, 20), false));
    canvas.Painter().end();
    EXPECT_EQ(image, MakeBitmap(95, 20));
}

TEST(DrawBarcode, AnEmptyRectanglePaintsNothing) {
    TBarcode barcode = Make(bcCodeEAN13, "123");
    QImage image = MakeBitmap(10, 10);
    TCanvas canvas(image);
    barcode.DrawBarcode(canvas, QRect(0, 0, 0, 10), false);
    canvas.Painter().end();
    EXPECT_EQ(image, MakeBitmap(10, 10));
    EXPECT_EQ(barcode.TextReal(), "0000000001236");
}

constexpr TColor kYellow = 0x00FFFF;

// The symbol drawn onto a yellow image through a canvas shifted by `shift`: straight into the pixels,
// or through the painter when a clip stands in the way.
QImage DrawShifted(TBarcode& barcode, const QSize& size, const QRect& rect, QPoint shift, bool clipped,
                   bool showText) {
    QImage image = MakeBitmap(size.width(), size.height(), kYellow);
    {
        TCanvas canvas(image);
        canvas.Painter().translate(shift);
        if (clipped)
            canvas.Painter().setClipRect(QRect(-1000, -1000, 4000, 4000));
        barcode.DrawBarcode(canvas, rect, showText);
    }
    return image;
}

// Writing the bars into the image's scanlines gives the pixels the painter gives, at every turn and
// scale, with the text band and half bars, and where the symbol reaches past the image.
TEST(DrawBarcode, PixelsWrittenDirectlyMatchThePainters) {
    const struct {
        TBarcodeType typ;
        QByteArray text;
        double angle;
        QSize image;
        QRect rect;
        QPoint shift;
        bool showText;
    } cases[] = {
        {bcCodeEAN13, "590123412345", 0, {95, 40}, {0, 0, 95, 40}, {0, 0}, false},
        {bcCodeEAN13, "590123412345", 180, {70, 30}, {0, 0, 60, 20}, {4, 3}, true},
        {bcCode128, "Zentrik 42", 180, {200, 45}, {3, 2, 181, 37}, {0, 0}, true},
        {bcCode128, "Zentrik 42", 0, {150, 40}, {10, 0, 242, 40}, {7, -2}, false},
        {bcCode39, "LABEL-1", 0, {260, 40}, {-3, 2, 250, 35}, {1, 0}, true},
        {bcCode39, "LABEL-1", 180, {120, 30}, {5, 0, 140, 31}, {0, -3}, false},
        {bcCode39, "LABEL-1", 90, {30, 300}, {-4, 5, 30, 250}, {0, 0}, false},
        {bcCode39, "LABEL-1", 270, {40, 260}, {0, 0, 37, 259}, {2, 1}, true},
        {bcCodePostNet, "12345", 0, {400, 40}, {2, 1, 352, 30}, {5, 3}, false},
        {bcCodePostNet, "12345", 270, {30, 120}, {0, 0, 25, 95}, {0, 0}, false},
        {bcCodePostNet, "12345", 90, {30, 120}, {0, -10, 25, 140}, {0, 0}, false},
    };
    for (const auto& c : cases) {
        TBarcode barcode = Make(c.typ, c.text, c.angle);
        const QImage direct = DrawShifted(barcode, c.image, c.rect, c.shift, false, c.showText);
        const QImage painted = DrawShifted(barcode, c.image, c.rect, c.shift, true, c.showText);
        EXPECT_EQ(direct, painted) << BCdata[c.typ].Name << " " << c.angle;
        EXPECT_NE(direct, MakeBitmap(c.image.width(), c.image.height(), kYellow)) << BCdata[c.typ].Name;
    }
}

} // namespace
} // namespace zentrik
