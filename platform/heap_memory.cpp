#include "platform/heap_memory.h"

#include <malloc.h>

namespace zentrik {

namespace {

// Freed memory the allocator may keep for the next allocations: giving back a little after every
// job would cost each one a walk over all arenas and their pages.
constexpr size_t kKeptFreeBytes = size_t(64) << 20;

} // namespace

void GiveBackFreeHeap() {
    if (mallinfo2().fordblks > kKeptFreeBytes)
        malloc_trim(0);
}

} // namespace zentrik
