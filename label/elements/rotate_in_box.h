#pragma once

#include "platform/trect.h"

namespace zentrik {

// A pixel rectangle by its four edges, as the printing routines turn them.
using TIntRect = TRect;

struct TIntPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TIntPoint&) const = default;
};

// Rotation codes 0..3 (quarter turns counter-clockwise) combined: (a + b) mod 4.
int AddRotation(int a, int b);

// Turns a rectangle or point lying in a box boxWidth x boxHeight (before the turn) by a rotation
// code: a label printed with code 1 is turned a quarter counter-clockwise on the sheet. Any code
// but 1, 2 and 3 leaves it unchanged; a rectangle comes out normalised.
void RotateRectInBox(TIntRect& r, int boxWidth, int boxHeight, int code);
void RotatePointInBox(TIntPoint& p, int boxWidth, int boxHeight, int code);
// The same rule for a rectangle of floating-point values (the label frame).
void RotateRectFInBox(TRectF& r, int code, double boxWidth, double boxHeight);

} // namespace zentrik
