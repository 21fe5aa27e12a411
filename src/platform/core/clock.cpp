/*
 * Holds the time of each peer, which `BeginFrame` advances, and derives the date from it on
 * request.
 */
#include "platform/core/clock.h"

#include <time.h>

#include <optional>

#include "platform/core/peer.h"

namespace df {
namespace {

struct ClockState {
  double now = 0;
  float delta = 0;
  std::int64_t frame = 0;
  // The date at which game time was zero; while empty, `Utc` follows the machine.
  std::optional<UtcTime> wallOrigin;

  UtcTime::duration Elapsed() const {
    return std::chrono::round<UtcTime::duration>(std::chrono::duration<double>(now));
  }
};

PeerLocal<ClockState> state;

}  // namespace

double Clock::Now() { return state->now; }
float Clock::Delta() { return state->delta; }
std::int64_t Clock::Frame() { return state->frame; }

UtcTime Clock::Utc() {
  if (state->wallOrigin) return *state->wallOrigin + state->Elapsed();
  return std::chrono::floor<UtcTime::duration>(std::chrono::system_clock::now());
}

// With 90 seconds played and a `start` of 12:00:00, the origin is 11:58:30. Adding the elapsed
// time gives 12:00:00 now and 12:00:10 ten game seconds later.
void Clock::StepWallTimeFrom(UtcTime start) { state->wallOrigin = start - state->Elapsed(); }

void Clock::BeginFrame(double seconds) {
  state->now += seconds;
  state->delta = static_cast<float>(seconds);
  ++state->frame;
}

// Leaves `now` and `frame` alone.
void Clock::SetDelta(float seconds) { state->delta = seconds; }

double Clock::ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace df
