#pragma once

#include "platform/trect.h"

#include <QColor>
#include <QImage>

namespace zentrik::test {

// The smallest rectangle holding every dark pixel of the image (right and bottom just outside);
// an all-white image gives an empty rectangle.
inline TRect InkBounds(const QImage& image) {
    TRect ink{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ink.Left = std::min(ink.Left, x);
                ink.Top = std::min(ink.Top, y);
                ink.Right = std::max(ink.Right, x + 1);
                ink.Bottom = std::max(ink.Bottom, y + 1);
            }
    return ink.Right == 0 ? TRect{} : ink;
}

inline bool Contains(const TRect& outer, const TRect& inner) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

} // namespace zentrik::test
