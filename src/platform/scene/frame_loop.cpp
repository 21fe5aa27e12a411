/*
 * Runs a peer's frame as a fixed sequence in which the phases' events alternate with the world's
 * own updates, the routines and the destruction of doomed objects. `Step` does one frame for any
 * caller; `RunInRealTime` calls it by the clock and alone turns on the resting period between
 * frames. All state is kept per peer, and `times` holds a value only during a timed frame, which
 * is how `Lap` and `FrameJob` know whether to measure.
 */
#include "platform/scene/frame_loop.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/core/workers.h"
#include "platform/scene/world.h"

namespace df {
namespace {

/// After a longer hitch the simulation loses the time rather than fall further behind.
constexpr double kLongestCatchUp = 0.2;

/// A longer frame was a hitch or a debugger's pause, and the game does not play that time.
constexpr double kLongestFrame = 0.5;

struct LoopState {
  // Sized by the last phase, so `draw` must stay last in the enumeration.
  std::array<Event<>, static_cast<int>(Phase::draw) + 1> phases;
  Event<> quitting;
  Event<> closing;
  Event<std::chrono::steady_clock::time_point> waiting;
  Event<> resting;
  Event<> rested;
  bool inRealTime = false;  // so that nothing else runs between a frame and the next while the workers read
  bool isResting = false;   // `resting` was raised and `rested` is yet to be
  Event<const FrameTimes&> timed;
  std::optional<FrameTimes> times;
  std::vector<std::pair<const char*, double>> jobs;
  std::chrono::steady_clock::time_point lapStart;
  double threadStart = 0;
  double threadSeconds = 0;
  double unsimulated = 0;
  std::optional<int> exitStatus;
};

PeerLocal<LoopState> state;

// Charges everything since the previous lap to this phase, so work done between two phases counts
// towards the later one.
void Lap(Phase phase) {
  if (!state->times) return;
  const auto now = std::chrono::steady_clock::now();
  (*state->times)[static_cast<int>(phase)] +=
      std::chrono::duration<double>(now - std::exchange(state->lapStart, now)).count();
}

void Run(Phase phase) {
  FrameLoop::On(phase)();
  Lap(phase);
}

void EndRest() {
  if (std::exchange(state->isResting, false)) state->rested();
}

void RunFixedSteps(World& world, double seconds) {
  // Repeated subtraction can leave a hair less than a whole step, which would otherwise put that
  // step off to the next frame.
  constexpr double kRoundingSlack = 1e-9;
  double& unsimulated = state->unsimulated;
  Clock::SetDelta(FrameLoop::kFixedStep);
  // A frame of 0.05 s runs two steps of 0.02 and carries 0.01 over, so another such frame runs
  // three. A frame of 1 s adds only 0.2, which is ten steps.
  for (unsimulated += std::min(seconds, kLongestCatchUp); unsimulated + kRoundingSlack >= FrameLoop::kFixedStep;
       unsimulated -= FrameLoop::kFixedStep) {
    world.FixedUpdate();
    Run(Phase::fixedUpdate);
    Run(Phase::physics);
  }
  // The hooks after the fixed steps see the frame's own length again.
  Clock::SetDelta(static_cast<float>(seconds));
}

}  // namespace

Event<>& FrameLoop::On(Phase phase) { return state->phases[static_cast<int>(phase)]; }

void FrameLoop::Step(double seconds) {
  World& world = World::Current();
  // Decided once per frame, so a listener added halfway through first hears of the next frame.
  if (!state->timed.Empty()) {
    state->times.emplace();
    state->jobs.clear();
    state->lapStart = std::chrono::steady_clock::now();
    state->threadStart = Clock::ThreadSeconds();
  }
  // Must precede anything that changes the world, which the resting work may still be reading.
  EndRest();
  Clock::BeginFrame(seconds);
  Workers::DeliverCompletions();
  world.StartPending();
  Run(Phase::input);
  Run(Phase::receive);
  // Again, so that what the input and network handlers left pending is started before the fixed
  // steps and updates.
  world.StartPending();
  Run(Phase::networkTick);
  RunFixedSteps(world, seconds);
  {
    const FrameJob job("components' Update");
    world.Update();
  }
  Run(Phase::update);
  {
    const FrameJob job("routines and delayed calls");
    RoutineScheduler::ResumeDue();
  }
  // Adds the components' routines and delayed calls to the update phase, which would otherwise
  // count as animation.
  Lap(Phase::update);
  world.StartPending();
  Run(Phase::animation);
  world.LateUpdate();
  Run(Phase::lateUpdate);
  Run(Phase::send);
  Run(Phase::draw);
  RoutineScheduler::ResumeEndOfFrame();
  world.DestroyDoomed();
  if (state->inRealTime && !std::exchange(state->isResting, true)) state->resting();
  Lap(Phase::draw);
  if (!state->times) return;
  state->threadSeconds = Clock::ThreadSeconds() - state->threadStart;
  // `times` is emptied before the handlers run, so nothing they do is measured, while the jobs
  // stay readable until the next timed frame.
  state->timed(*std::exchange(state->times, std::nullopt));
}

void FrameLoop::RunInRealTime(const std::function<int()>& frameRate) {
  using Steady = std::chrono::steady_clock;
  // A destructor, so that the rest ends and the flag is cleared even when a frame throws.
  struct InRealTime {
    InRealTime() { state->inRealTime = true; }
    ~InRealTime() {
      state->inRealTime = false;
      EndRest();
    }
  } inRealTime;
  for (Steady::time_point last = Steady::now(), due = last; !QuitRequested();) {
    const Steady::time_point now = Steady::now();
    Step(std::min(std::chrono::duration<double>(now - std::exchange(last, now)).count(), kLongestFrame));
    const int rate = frameRate();
    if (rate <= 0) continue;
    // Counts from the last due time, so that oversleeping does not lower the rate. At 50 frames a
    // second, 100 ms is followed by 120 ms; if the frame ends only at 135 ms, the next is due
    // then, with no burst to catch up.
    due = std::max(due + std::chrono::nanoseconds(std::chrono::seconds(1)) / rate, Steady::now());
    state->waiting(due);
    std::this_thread::sleep_until(due);
  }
}

Event<const FrameTimes&>& FrameLoop::Timed() { return state->timed; }
double FrameLoop::TimedThreadSeconds() { return state->threadSeconds; }
std::span<const std::pair<const char*, double>> FrameLoop::TimedJobs() { return state->jobs; }

void FrameLoop::RequestQuit(int exitStatus) { state->exitStatus = exitStatus; }
bool FrameLoop::QuitRequested() { return state->exitStatus.has_value(); }
int FrameLoop::ExitStatus() { return state->exitStatus.value_or(0); }

void FrameLoop::Shutdown() {
  // The workers must leave the world alone before its objects go.
  EndRest();
  state->quitting();
  World::Current().DestroyEverything();
  RoutineScheduler::StopPeerRoutines();
  state->closing();
  // Delivering a completion may give the workers more to do, so this repeats until there was
  // nothing to deliver.
  do {
    Workers::WaitUntilIdle();
  } while (Workers::DeliverCompletions());
}

FrameJob::FrameJob(const char* name) {
  if (!state->times) return;
  auto& jobs = state->jobs;
  const auto same = std::ranges::find_if(jobs, [name](const auto& job) { return std::strcmp(job.first, name) == 0; });
  // An index, not a pointer, because a nested job may grow the list and move its entries.
  slot = static_cast<int>(same - jobs.begin());
  if (same == jobs.end()) jobs.emplace_back(name, 0);
  start = std::chrono::steady_clock::now();
}

FrameJob::~FrameJob() {
  // Skips a job that began untimed or whose frame's list is gone.
  if (slot < 0 || !state->times || slot >= std::ssize(state->jobs)) return;
  state->jobs[slot].second += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Event<>& FrameLoop::Quitting() { return state->quitting; }
Event<>& FrameLoop::Closing() { return state->closing; }
Event<std::chrono::steady_clock::time_point>& FrameLoop::Waiting() { return state->waiting; }
Event<>& FrameLoop::Resting() { return state->resting; }
Event<>& FrameLoop::Rested() { return state->rested; }

}  // namespace df
