/*
 * Checks that rounding sends halves to the even neighbour and that colours convert both ways
 * between TColor and QColor.
 */
#include "platform/round.h"
#include "platform/tcolor.h"

#include <gtest/gtest.h>

using namespace zentrik;

TEST(Round, HalvesGoToEven) {
    const struct {
        double in;
        int64_t out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {7.0, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.in), c.out) << c.in;
}

TEST(TColor, BytesAreBlueGreenRed) {
    EXPECT_EQ(ToQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    // Red 1 is the lowest byte, green 2 the middle and blue 3 the highest.
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), TColor(0x030201));
}
