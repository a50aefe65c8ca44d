#include "platform/canvas.h"
#include "platform/round.h"

#include <gtest/gtest.h>

using namespace zentrik;

TEST(MulDiv, RoundsHalfAwayFromZero) {
    struct Case {
        int a, b, c, result;
    };
    const Case cases[] = {
        {9, 96, 72, 12}, {10, 96, 72, 13}, {-13, 72, 96, -10}, {1, 1, 2, 1},
        {-1, 1, 2, -1},  {3, 1, -2, -2},   {5, 5, 0, -1},      {1920, 254, 960, 508},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

// A box given right-to-left or bottom-to-top covers the same pixels as the ordered one.
TEST(Canvas, RectangleCornersInAnyOrderAreOneHalfOpenBox) {
    const QRect expected(2, 3, 4, 5);
    for (const QRect& corners : {QRect(QPoint(2, 3), QPoint(6, 8)), QRect(QPoint(6, 8), QPoint(2, 3)),
                                 QRect(QPoint(2, 8), QPoint(6, 3)), QRect(QPoint(6, 3), QPoint(2, 8))}) {
        EXPECT_EQ(NormalizedBox(corners.left(), corners.top(), corners.right(), corners.bottom()), expected);
        QImage image = MakeBitmap(10, 12);
        {
            TCanvas canvas(image);
            canvas.SetBrushColor(clBlack);
            canvas.SetPenColor(clBlack);
            canvas.Rectangle(corners.left(), corners.top(), corners.right(), corners.bottom());
        }
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(image.pixel(x, y) == qRgb(0, 0, 0), expected.contains(x, y)) << x << "," << y;
    }
}

namespace {

QImage Gradient(QSize size) {
    QImage picture = MakeBitmap(size.width(), size.height());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 5 % 256, y * 7 % 256, (x * y) % 256));
    return picture;
}

// The picture stretched onto the target of a 160 x 120 image whose painter is moved by (-2, 3),
// by the canvas or, with the canvas off, by the painter alone.
QImage Stretched(const QImage& picture, const QRect& target, bool canvas) {
    QImage image = MakeBitmap(160, 120);
    if (canvas) {
        TCanvas on(image);
        on.Painter().translate(-2, 3);
        on.StretchDraw(target, picture);
    } else {
        QPainter painter(&image);
        painter.translate(-2, 3);
        painter.drawImage(target, picture);
    }
    return image;
}

} // namespace

// Stretching a picture onto a raster image writes the pixels the painter's own scaling draws, up
// and down, in part off the image and at an offset of the canvas.
TEST(Canvas, StretchDrawSamplesAsThePainterDoes) {
    struct Case {
        QSize picture;
        QRect target;
    };
    const Case cases[] = {
        {{100, 100}, {3, 4, 144, 144}}, {{84, 84}, {0, 0, 80, 80}},    {{25, 25}, {5, 5, 100, 100}},
        {{100, 60}, {1, 2, 37, 23}},    {{33, 33}, {7, 7, 33, 33}},    {{21, 21}, {-10, -6, 71, 71}},
        {{7, 3}, {2, 9, 150, 13}},      {{50, 50}, {120, 90, 60, 60}}, {{101, 99}, {0, 0, 203, 197}},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (int from : {1, 2, 3, 7, 25, 84, 101})
        for (int to : {1, 5, 13, 37, 80, 117})
            all.push_back({{from, from + 1}, {0, 0, to, to + 2}});
    for (const Case& c : all) {
        SCOPED_TRACE(QStringLiteral("%1x%2 onto %3x%4")
                         .arg(c.picture.width())
                         .arg(c.picture.height())
                         .arg(c.target.width())
                         .arg(c.target.height())
                         .toStdString());
        const QImage picture = Gradient(c.picture);
        EXPECT_EQ(Stretched(picture, c.target, true), Stretched(picture, c.target, false));
    }
}
