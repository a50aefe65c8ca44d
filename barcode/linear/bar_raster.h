#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <cstdint>
#include <vector>

// The bars of a symbol drawn at a quarter turn: boxes of the scratch bitmap (one pixel per narrow
// module), placed where stretching that bitmap onto the target would put them.
namespace zentrik::bar_raster {

// A bar or space: its box in the scratch bitmap and whether it is dark.
struct Bar {
    QRect box;
    bool dark;
};

// Where nearest-neighbour scaling from `from` pixels to `to` pixels puts the edge before source
// pixel e: the first target pixel filled from e or later. Qt's raster scaling steps through the
// source in 16.16 fixed point, starting half a step in; the same arithmetic here puts every edge
// where a stretched bitmap would have it.
class ScaledAxis {
public:
    ScaledAxis(int from, int to);
    int Edge(int e) const {
        if (multiple_ > 0)
            return e <= 0 ? 0 : int(std::min<int64_t>(int64_t(e) * multiple_, to_));
        const int64_t distance = (int64_t(e) << 16) - start_;
        if (step_ <= 0 || distance <= 0)
            return 0;
        return int(std::min<int64_t>((distance + step_ - 1) / step_, to_));
    }

private:
    int64_t step_;
    int64_t start_;
    int to_;
    // The whole number of target pixels per source pixel where the step divides 65536 exactly (the
    // edges then fall on multiples of it, no division needed); 0 otherwise.
    int64_t multiple_;
};

// The target box of a scratch box, the scratch bitmap stretched onto target.
QRect TargetBox(const ScaledAxis& across, const ScaledAxis& down, const QRect& target, const QRect& box);

// Whether the bars leave part of the scratch bitmap bare (it shows white there).
bool LeavesGaps(const std::vector<Bar>& bars, const QSize& scratch);

// Writes the bars stretched onto target straight into the scanlines of a 32-bit image, clipped to
// it; bare parts of the scratch bitmap come out white. Bars sharing their rows (an upright symbol)
// are written into the band's first row, which is then copied down.
void WriteBars(QImage& image, const QRect& target, const QSize& scratch, const std::vector<Bar>& bars,
               QRgb light, QRgb dark);

} // namespace zentrik::bar_raster
