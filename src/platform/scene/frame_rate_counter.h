#pragma once

#include <deque>

#include "platform/core/ref.h"

namespace df {

/// Counts the current peer's frames, twice a second, from its first use on. The average, the least and the most are
/// those of the last half minute.
class FrameRateCounter final : public Referable {
 public:
  static FrameRateCounter& Current();

  FrameRateCounter();

  int Last() const { return samples.empty() ? 0 : samples.back(); }
  int Average() const;
  int Least() const;
  int Most() const;

 private:
  void Count();

  std::deque<int> samples;
  float seconds = 0;
  int frames = 0;
};

}  // namespace df
