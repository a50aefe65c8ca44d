/*
 * Turns points and rectangles along with the box that holds them, by quarter turns. The integer
 * rectangle goes through the point routine corner by corner, while the floating-point one has its
 * own formulas for the same turns.
 */
#include "label/elements/rotate_in_box.h"

#include <algorithm>

namespace zentrik {

int AddRotation(int a, int b) {
    return (a + b) % 4;
}

void RotatePointInBox(TIntPoint& p, int boxWidth, int boxHeight, int code) {
    const TIntPoint o = p;
    switch (code) {
    case 1:
        // The turned box is boxHeight wide and boxWidth high: in a 100 x 50 box, (10, 20) becomes
        // (20, 90).
        p = {o.Y, boxWidth - o.X};
        break;
    case 2:
        p = {boxWidth - o.X, boxHeight - o.Y};
        break;
    case 3:
        p = {boxHeight - o.Y, o.X};
        break;
    default:
        break;
    }
}

void RotateRectInBox(TIntRect& r, int boxWidth, int boxHeight, int code) {
    TIntPoint a{r.Left, r.Top};
    TIntPoint b{r.Right, r.Bottom};
    RotatePointInBox(a, boxWidth, boxHeight, code);
    RotatePointInBox(b, boxWidth, boxHeight, code);
    // A turn can swap which corner is left or top, so the edges are sorted again.
    r = {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

void RotateRectFInBox(TRectF& r, int code, double boxWidth, double boxHeight) {
    switch (code) {
    case 1:
        r = TRectF{r.Top, boxWidth - r.Right, r.Bottom, boxWidth - r.Left}.Normalized();
        break;
    case 2:
        r = TRectF{boxWidth - r.Right, boxHeight - r.Bottom, boxWidth - r.Left, boxHeight - r.Top}
                .Normalized();
        break;
    case 3:
        r = TRectF{boxHeight - r.Bottom, r.Left, boxHeight - r.Top, r.Right}.Normalized();
        break;
    default:
        break;
    }
}

} // namespace zentrik
