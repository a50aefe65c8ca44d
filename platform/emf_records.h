#pragma once

#include <cstdint>

namespace zentrik {

// The enhanced-metafile record types and constants that our writer produces and our player draws.
enum : uint32_t {
    EMR_HEADER = 1,
    EMR_EOF = 14,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
};

// " EMF" in the header's signature field.
constexpr uint32_t EmfSignature = 0x464D4520;
// Handles with this bit name stock objects.
constexpr uint32_t EmfStockObject = 0x80000000;

} // namespace zentrik
