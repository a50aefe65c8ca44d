#pragma once

#include <array>
#include <cstdint>

namespace zentrik {

// Symbol character patterns of the clusters 0, 3 and 6 (index 0, 1, 2), codewords 0..928.
extern const std::array<std::array<uint32_t, 929>, 3> kPdf417Patterns;

enum TPdf417SubMode { smAlpha, smLower, smMixed, smPunctuation };

// Text compaction values by sub-mode and byte (bytes below 128); -1 outside the sub-mode.
extern const std::array<std::array<int8_t, 128>, 4> kPdf417TextValues;

// Start pattern 81111113 and stop pattern 711311121.
constexpr uint32_t kPdf417Start = 0x1fea8;
constexpr int kPdf417StartWidth = 17;
constexpr uint32_t kPdf417Stop = 0x3fa29;
constexpr int kPdf417StopWidth = 18;

} // namespace zentrik
