#include "platform/core/heap.h"

#ifdef DEADFALL_JEMALLOC
#include <jemalloc/jemalloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#else
#include <malloc.h>
#endif

namespace df {

#ifdef DEADFALL_JEMALLOC

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

/// The allocator's own ways with its memory, which the large pages' heap keeps for all but taking in new memory.
extent_hooks_t* ordinaryHooks = nullptr;
extent_hooks_t largePageHooks;

/// New memory on a large page's boundary, marked for large pages. The allocator asks for a growing span at a time
/// (2 MB first), so the marking holds for all but the smallest asks, which take the ordinary way.
void* TakeInLargePages(extent_hooks_t* /*hooks*/, void* at, std::size_t size, std::size_t alignment, bool* zero,
                       bool* commit, unsigned arena) {
  if (at != nullptr || size < kLargePage) {
    return ordinaryHooks->alloc(ordinaryHooks, at, size, alignment, zero, commit, arena);
  }
  const std::size_t boundary = std::max(alignment, kLargePage);
  void* mapped =
      mmap(nullptr, size + boundary, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + boundary - 1) & ~(boundary - 1);
  const std::uintptr_t end = start + size + boundary;
  if (aligned > start) munmap(mapped, aligned - start);
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* pages = reinterpret_cast<void*>(aligned);
  madvise(pages, size, MADV_HUGEPAGE);  // only a hint: the system may keep small pages
  *zero = true;
  *commit = true;
  return pages;
}

}  // namespace

bool KeepThreadHeapInLargePages() {
  static const unsigned arena = [] {
    constexpr std::size_t kHooksSize = sizeof(extent_hooks_t*);
    std::size_t size = kHooksSize;
    if (mallctl("arena.0.extent_hooks", static_cast<void*>(&ordinaryHooks), &size, nullptr, 0) != 0) return 0U;
    largePageHooks = *ordinaryHooks;
    largePageHooks.alloc = &TakeInLargePages;
    extent_hooks_t* hooks = &largePageHooks;
    unsigned created = 0;
    size = sizeof created;
    if (mallctl("arenas.create", &created, &size, static_cast<void*>(&hooks), kHooksSize) != 0) return 0U;
    return created;
  }();
  unsigned chosen = arena;
  return arena != 0 && mallctl("thread.arena", nullptr, nullptr, &chosen, sizeof chosen) == 0;
}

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

bool KeepThreadHeapInLargePages() { return false; }

#endif

}  // namespace df
