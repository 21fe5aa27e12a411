#include "platform/core/heap.h"

#ifdef DEADFALL_JEMALLOC
#include <jemalloc/jemalloc.h>

#include <cstdint>
#else
#include <malloc.h>
#endif

namespace df {

#ifdef DEADFALL_JEMALLOC

// The game's allocator: its threads keep caches of their own and hand memory back to the system by and by, which
// suits a server whose workers all make and free small objects every frame.
HeapUse CurrentHeapUse() {
  // The figures are brought up to date only when the epoch is moved on.
  std::uint64_t epoch = 1;
  std::size_t size = sizeof epoch;
  mallctl("epoch", &epoch, &size, &epoch, size);
  HeapUse use;
  size = sizeof use.handedOut;
  mallctl("stats.allocated", &use.handedOut, &size, nullptr, 0);
  size = sizeof use.held;
  mallctl("stats.resident", &use.held, &size, nullptr, 0);
  return use;
}

#else

// The C library's, where the sanitizers stand in for it.
HeapUse CurrentHeapUse() {
  const struct mallinfo2 heap = mallinfo2();
  return {.handedOut = heap.uordblks + heap.hblkhd, .held = heap.arena + heap.hblkhd};
}

#endif

}  // namespace df
