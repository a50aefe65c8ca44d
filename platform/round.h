#pragma once

#include <cmath>
#include <cstdint>

namespace zentrik {

// Every rounding of the design rounds half to even (banker's rounding); std::round and qRound
// round half away from zero and would shift bars and modules by a pixel.
inline int64_t Round(double value) {
    return static_cast<int64_t>(std::nearbyint(value));
}

// The Windows MulDiv: a x b / c with a 64-bit product, rounded half away from zero; -1 when c is
// 0. Font sizes convert between points and pixels with it, so its rounding is kept.
inline int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const int64_t product = int64_t(a) * b;
    const int64_t half = (c > 0 ? c : -c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
    return int(negative ? -magnitude : magnitude);
}

} // namespace zentrik
