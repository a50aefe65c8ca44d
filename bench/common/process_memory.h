#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace zentrik::bench {

// A field of /proc/self/status in bytes ("VmRSS:", "VmHWM:"), 0 when it is missing.
inline int64_t StatusBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(field.size())) * 1024;
    return 0;
}

// Resident memory now.
inline int64_t CurrentRss() {
    return StatusBytes("VmRSS:");
}

// Peak resident memory since the last ResetPeakRss.
inline int64_t PeakRss() {
    return StatusBytes("VmHWM:");
}

inline void ResetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace zentrik::bench
