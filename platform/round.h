#pragma once

#include <cmath>
#include <cstdint>

namespace zentrik {

// Every rounding of the design rounds half to even (banker's rounding); std::round and qRound
// round half away from zero and would shift bars and modules by a pixel.
inline int64_t Round(double value) {
    return static_cast<int64_t>(std::nearbyint(value));
}

} // namespace zentrik
