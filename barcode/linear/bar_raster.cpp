/*
 * Paints bars, given as boxes in the pixels of a scratch bitmap, straight into a 32-bit image,
 * scaled to a target rectangle and clipped to the image. WriteBars first whitens the area if the
 * bars leave some of it uncovered. Bars that share their rows then go through a BandWriter, which
 * builds one pixel row and copies it down in Finish; otherwise each box is scaled by TargetBox and
 * filled by itself.
 */
#include "barcode/linear/bar_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zentrik::bar_raster {

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr int64_t kOne = 65536;

// The 32-bit pixels of an image written row by row, the box already inside the image.
class Scanlines {
public:
    // bits() detaches a shared QImage, so the pointer belongs to this image's own pixels. It is
    // not owned: the image must outlive this object.
    explicit Scanlines(QImage& image) : bits_(image.bits()), stride_(image.bytesPerLine()) {}
    QRgb* Row(int y) const { return reinterpret_cast<QRgb*>(bits_ + y * stride_); }
    void Fill(const QRect& box, QRgb color) const {
        for (int y = box.top(); y <= box.bottom(); ++y)
            std::fill(Row(y) + box.left(), Row(y) + box.right() + 1, color);
    }
    // Copies the columns [left, end) of row `from` into the rows below it up to and with `last`.
    void CopyDown(int from, int last, int left, int end) const {
        const QRgb* source = Row(from) + left;
        for (int y = from + 1; y <= last; ++y)
            std::memcpy(Row(y) + left, source, size_t(end - left) * sizeof(QRgb));
    }

private:
    uchar* bits_;
    qsizetype stride_;
};

// Whether every bar that shows lies in the same rows of the scratch bitmap.
bool SharesRows(const std::vector<Bar>& bars) {
    // With no visible bar the answer is true, and WriteBand then has nothing to draw.
    const QRect* first = nullptr;
    for (const Bar& bar : bars) {
        if (bar.box.isEmpty())
            continue;
        if (first == nullptr)
            first = &bar.box;
        else if (bar.box.top() != first->top() || bar.box.bottom() != first->bottom())
            return false;
    }
    return true;
}

// Bars in one band of rows, left to right as BarBoxes makes them.
void WriteBand(QImage& image, const QRect& target, const QSize& scratch, const std::vector<Bar>& bars,
               QRgb light, QRgb dark) {
    const auto shown =
        std::find_if(bars.begin(), bars.end(), [](const Bar& bar) { return !bar.box.isEmpty(); });
    if (shown == bars.end())
        return;
    // The first visible bar can supply the rows for all, since SharesRows has been checked.
    BandWriter band(image, target, scratch, shown->box.top(), shown->box.bottom());
    for (const Bar& bar : bars)
        if (!bar.box.isEmpty())
            band.Put(bar.box.left(), bar.box.right() + 1, bar.dark ? dark : light);
    band.Finish();
}

} // namespace

// step_ is the source distance per target pixel in 1/65536ths, so `to` must be positive. Scaling
// 100 to 400 gives step_ 16384, start_ 8191 and multiple_ 4; 100 to 300 truncates to 21845, which
// does not divide 65536, so multiple_ is 0.
ScaledAxis::ScaledAxis(int from, int to)
    : step_(int64_t(double(kOne) / (double(to) / from))), start_(int64_t(std::ceil(0.5 * double(step_))) - 1),
      to_(to), multiple_(step_ > 0 && kOne % step_ == 0 ? kOne / step_ : 0) {}

// first_ and last_ start as an inverted range, so Finish copies nothing unless a bar has widened
// it.
BandWriter::BandWriter(QImage& image, const QRect& target, const QSize& scratch, int top, int bottom)
    : image_(image), target_(target), clip_(target & image.rect()), across_(scratch.width(), target.width()),
      first_(clip_.right() + 1), last_(clip_.left()) {
    if (clip_.isEmpty())
        return;
    const ScaledAxis down(scratch.height(), target.height());
    top_ = std::max(target.top() + down.Edge(top), clip_.top());
    // The edge after the last row, less one, so a band ends just before the next one starts.
    bottom_ = std::min(target.top() + down.Edge(bottom + 1) - 1, clip_.bottom());
    if (top_ <= bottom_)
        row_ = Scanlines(image).Row(top_);
}

void BandWriter::Finish() const {
    if (row_ != nullptr && first_ < last_)
        Scanlines(image_).CopyDown(top_, bottom_, first_, last_);
}

void Whiten(QImage& image, const QRect& target) {
    const QRect clip = target & image.rect();
    if (!clip.isEmpty())
        Scanlines(image).Fill(clip, kWhite);
}

QRect TargetBox(const ScaledAxis& across, const ScaledAxis& down, const QRect& target, const QRect& box) {
    const QPoint topLeft(target.left() + across.Edge(box.left()), target.top() + down.Edge(box.top()));
    // QRect's right and bottom are inclusive: a box over columns 3 to 4 is scaled from edges 3 and
    // 5. If both edges fall on one target pixel, the result is empty.
    const QPoint end(target.left() + across.Edge(box.right() + 1),
                     target.top() + down.Edge(box.bottom() + 1));
    return QRect(topLeft, end - QPoint(1, 1));
}

bool LeavesGaps(const std::vector<Bar>& bars, const QSize& scratch) {
    // Compares areas only, so the boxes must not overlap or leave the scratch bitmap. In 100 x 50,
    // bars 95 columns wide in total and full height cover 4750 of 5000: a gap. 64 bits keep the
    // products from overflowing.
    int64_t covered = 0;
    for (const Bar& bar : bars)
        if (!bar.box.isEmpty())
            covered += int64_t(bar.box.width()) * bar.box.height();
    return covered < int64_t(scratch.width()) * scratch.height();
}

void WriteBars(QImage& image, const QRect& target, const QSize& scratch, const std::vector<Bar>& bars,
               QRgb light, QRgb dark) {
    const QRect clip = target & image.rect();
    if (clip.isEmpty())
        return;
    const Scanlines lines(image);
    // Has to come before the bars, which are painted over the white.
    if (LeavesGaps(bars, scratch))
        lines.Fill(clip, kWhite);
    if (SharesRows(bars)) {
        WriteBand(image, target, scratch, bars, light, dark);
        return;
    }
    const ScaledAxis across(scratch.width(), target.width());
    const ScaledAxis down(scratch.height(), target.height());
    for (const Bar& bar : bars) {
        if (bar.box.isEmpty())
            continue;
        const QRect box = TargetBox(across, down, target, bar.box) & clip;
        if (!box.isEmpty())
            lines.Fill(box, bar.dark ? dark : light);
    }
}

} // namespace zentrik::bar_raster
