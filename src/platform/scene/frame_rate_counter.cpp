/*
 * Adds up frames and their seconds in the update phase and turns each half second into one rounded
 * rate. The newest 60 rates are kept, and the average, least and most are worked out from them
 * when asked, or are 0 before the first.
 */
#include "platform/scene/frame_rate_counter.h"

#include <numeric>

#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "platform/core/peer.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

constexpr float kSamplePeriod = 0.5f;
constexpr std::size_t kSamplesKept = 60;

PeerLocal<FrameRateCounter> current;

}  // namespace

FrameRateCounter& FrameRateCounter::Current() { return *current; }

FrameRateCounter::FrameRateCounter() { FrameLoop::On(Phase::update).Add(this, &FrameRateCounter::Count); }

void FrameRateCounter::Count() {
  ++frames;
  seconds += Clock::Delta();
  if (seconds < kSamplePeriod) return;
  // For example, 31 frames in 0.51 s give 61. Both counts restart from zero.
  samples.push_back(RoundToInt(static_cast<float>(std::exchange(frames, 0)) / std::exchange(seconds, 0)));
  if (samples.size() > kSamplesKept) samples.pop_front();
}

int FrameRateCounter::Average() const {
  return samples.empty() ? 0 : RoundToInt(std::reduce(samples.begin(), samples.end(), 0.f) / samples.size());
}

int FrameRateCounter::Least() const { return samples.empty() ? 0 : std::ranges::min(samples); }
int FrameRateCounter::Most() const { return samples.empty() ? 0 : std::ranges::max(samples); }

}  // namespace df
