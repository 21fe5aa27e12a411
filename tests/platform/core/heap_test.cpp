#include "platform/core/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace df {
namespace {

/// Whether the mapping that holds `address` is marked for large pages ("hg" among its flags).
bool MarkedForLargePages(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      inside = from <= at && at < to;
    } else if (inside && line.starts_with("VmFlags:")) {
      return line.find(" hg") != std::string::npos;
    }
  }
  return false;
}

TEST(Heap, OnlyTheChosenThreadTakesLargePagesAndItsHeapStillWorks) {
  bool kept = false;
  bool chosenMarked = false;
  bool otherMarked = true;
  std::thread chosen([&] {
    kept = KeepThreadHeapInLargePages();
    // Sizes of every kind, written over and freed out of order, so that the heap splits, joins and reuses its spans.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int round = 0; round < 200; ++round) {
      const std::size_t size = std::size_t{16} << (round % 19);
      blocks.push_back(std::make_unique<char[]>(size));
      std::memset(blocks.back().get(), round, size);
      if (round % 3 == 2) blocks.erase(blocks.begin() + round % static_cast<int>(blocks.size()));
    }
    for (const auto& block : blocks) EXPECT_NE(block[0], 0x7f);
    const auto large = std::make_unique<char[]>(std::size_t{1} << 20);
    chosenMarked = MarkedForLargePages(large.get());
  });
  chosen.join();
  std::thread other([&] {
    const auto large = std::make_unique<char[]>(std::size_t{1} << 20);
    otherMarked = MarkedForLargePages(large.get());
  });
  other.join();
  if (!kept) GTEST_SKIP() << "this allocator keeps no heap in large pages";
  EXPECT_TRUE(chosenMarked);
  EXPECT_FALSE(otherMarked);
}

}  // namespace
}  // namespace df
