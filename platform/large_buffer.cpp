#include "platform/large_buffer.h"

#include <cstdint>
#include <sys/mman.h>

namespace zentrik {

namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
constexpr qsizetype kLargeBuffer = qsizetype(8) << 20;

} // namespace

QByteArray UninitializedBuffer(qsizetype size) {
    QByteArray buffer(size, Qt::Uninitialized);
    if (size < kLargeBuffer)
        return buffer;
    // Only whole huge pages inside the buffer can be advised; the advice is a hint, so a system
    // without them simply keeps small pages.
    const auto begin = reinterpret_cast<uintptr_t>(buffer.data());
    const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (begin + uintptr_t(size)) & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    return buffer;
}

} // namespace zentrik
