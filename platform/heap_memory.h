#pragma once

namespace zentrik {

// Gives the free pages of every heap arena back to the system once the allocator holds more than
// a few dozen megabytes of freed memory. It keeps what a job freed for the next allocations of its
// thread, and a print of a large label frees hundreds of megabytes that an idle service would
// otherwise hold for good.
void GiveBackFreeHeap();

} // namespace zentrik
