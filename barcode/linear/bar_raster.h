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

// Bars side by side in one band of rows of the scratch bitmap (an upright symbol), stretched onto
// target and written straight into the scanlines of a 32-bit image, clipped to it: each bar once
// into the band's first row, which the band's other rows then copy.
class BandWriter {
public:
    // The band is rows top to bottom of the scratch bitmap; target may reach past the image.
    BandWriter(QImage& image, const QRect& target, const QSize& scratch, int top, int bottom);
    // Writes columns [from, to) of the scratch bitmap in color, bars coming left to right. The edge
    // that ends one bar starts the next, so it is scaled once.
    void Put(int from, int to, QRgb color) {
        const int start = from == sourceEnd_ ? end_ : target_.left() + across_.Edge(from);
        sourceEnd_ = to;
        end_ = target_.left() + across_.Edge(to);
        const int left = std::max(start, clip_.left());
        const int right = std::min(end_, clip_.right() + 1);
        if (left >= right || row_ == nullptr)
            return;
        std::fill(row_ + left, row_ + right, color);
        first_ = std::min(first_, left);
        last_ = std::max(last_, right);
    }
    // Copies the columns written into the band's first row down to its last.
    void Finish() const;

private:
    QImage& image_;
    QRect target_;
    QRect clip_;
    ScaledAxis across_;
    int top_ = 0;
    int bottom_ = -1;
    QRgb* row_ = nullptr;
    int sourceEnd_ = -1;
    int end_ = 0;
    int first_;
    int last_;
};

// Fills target, clipped to the 32-bit image, white: where bars leave the scratch bitmap bare.
void Whiten(QImage& image, const QRect& target);

// Writes the bars stretched onto target straight into the scanlines of a 32-bit image, clipped to
// it; bare parts of the scratch bitmap come out white. Bars sharing their rows (an upright symbol)
// are written through a BandWriter.
void WriteBars(QImage& image, const QRect& target, const QSize& scratch, const std::vector<Bar>& bars,
               QRgb light, QRgb dark);

} // namespace zentrik::bar_raster
