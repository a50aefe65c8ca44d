#include "barcode/linear/bar_raster.h"
#include "platform/canvas.h"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

// Each source column in its own shade of red, stretched by the canvas as a scratch bitmap is: every
// target column must lie between the scaled edges of the column it came from, at whole and
// fractional scales, up and down.
TEST(ScaledAxis, EdgesFallWhereStretchingPutsThem) {
    const struct {
        int from;
        int to;
    } cases[] = {{95, 95}, {95, 190},  {95, 380}, {95, 1520}, {40, 640}, {30, 45},
                 {7, 96},  {113, 339}, {95, 60},  {95, 31},   {200, 3}};
    for (const auto& c : cases) {
        QImage source(c.from, 1, QImage::Format_RGB32);
        for (int x = 0; x < c.from; ++x)
            source.setPixel(x, 0, qRgb(x, 0, 0));
        QImage target = MakeBitmap(c.to, 1);
        {
            TCanvas canvas(target);
            canvas.StretchDraw(target.rect(), source);
        }
        const bar_raster::ScaledAxis axis(c.from, c.to);
        int mismatches = 0;
        for (int x = 0; x < c.to; ++x) {
            const int column = qRed(target.pixel(x, 0));
            mismatches += axis.Edge(column) > x || x >= axis.Edge(column + 1);
        }
        EXPECT_EQ(mismatches, 0) << c.from << " -> " << c.to;
    }
}

} // namespace
} // namespace zentrik
