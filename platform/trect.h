#pragma once

#include <QRect>
#include <QRectF>
#include <algorithm>

namespace zentrik {

// A rectangle by its four edges in the manner of Windows: right and bottom lie just outside it,
// so the width is Right - Left. The design's pixel geometry is stated in these terms.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    TRect Normalized() const {
        return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
    }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    bool operator==(const TRect&) const = default;
};

struct TRectF {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
    TRectF Normalized() const {
        return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
    }
    QRectF ToQRectF() const { return QRectF(Left, Top, Width(), Height()); }
    bool operator==(const TRectF&) const = default;
};

} // namespace zentrik
