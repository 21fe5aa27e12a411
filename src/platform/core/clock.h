#pragma once

#include <chrono>
#include <cstdint>

namespace df {

using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;

/// The current peer's time. Only the frame loop moves it.
namespace Clock {

/// Seconds of game time since the peer began.
double Now();

/// Seconds that this frame covers; within a fixed step, the step's length.
float Delta();

std::int64_t Frame();

/// The date and time of day: the machine's, unless `StepWallTimeFrom` was called.
UtcTime Utc();

/// Detaches `Utc` from the machine: it reads `start` now and then advances with the game.
void StepWallTimeFrom(UtcTime start);

/// The processor time that the calling thread has used, in seconds: what it worked, and not what it waited.
double ThreadSeconds();

void BeginFrame(double seconds);
void SetDelta(float seconds);

}  // namespace Clock
}  // namespace df
