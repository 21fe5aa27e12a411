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

}  // namespace df
