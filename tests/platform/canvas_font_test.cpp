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
