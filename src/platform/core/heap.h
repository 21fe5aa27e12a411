#pragma once

#include <cstddef>

namespace df {

/// What the process's allocator has handed out and not had back, against what it holds from the system for that: the
/// difference is memory freed but kept, so a leak shows in the first and a bloated heap only in the second.
struct HeapUse {
  std::size_t handedOut = 0;
  std::size_t held = 0;
};

HeapUse CurrentHeapUse();

/// From now on the calling thread allocates from a heap of its own whose memory the system may back with large pages
/// (2 MB), where it allows them. A frame's thread reads most of what it made all over its heap every frame, and with
/// small pages most of those reads wait on the translation of the address; the other threads keep small pages, so
/// that a burst of their allocations (a backup's) does not have the system clear large pages for them while the
/// frame waits. Tells whether it could: the sanitizers' allocator cannot.
bool KeepThreadHeapInLargePages();

}  // namespace df
