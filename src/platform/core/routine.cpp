/*
 * Runs coroutines as chains of nested frames, of which only the innermost is resumed. A wait files
 * a weak reference to the whole chain with the peer's scheduler, and the frame loop's calls later
 * resume what is due. Finished or stopped chains release their followers, which go on through the
 * scheduler and not from inside Stop.
 */
#include "platform/core/routine.h"

#include <queue>
#include <tuple>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/peer.h"

namespace df {

struct RoutineState : std::enable_shared_from_this<RoutineState> {
  explicit RoutineState(Routine routine) : root(std::move(routine)), innermost(root.frame) {
    if (innermost) innermost.promise().state = this;
  }

  bool Running() const { return root.frame && !stopped; }

  void Resume() {
    if (!Running()) return;
    executing = true;
    innermost.resume();
    executing = false;
    // An exception that reached the root is rethrown here, inside Guarded; one from a nested
    // routine surfaces in its caller's co_await.
    if (root.frame.done()) Guarded([this] { root.await_resume(); });
    if (root.frame.done() || stopped) Stop();
  }

  void Stop() {
    stopped = true;
    // A frame must not be destroyed while it runs, so Resume completes the stop once control is
    // back.
    if (executing) return;
    // Emptying root first makes a repeated Stop harmless, even from a destructor in the frame,
    // which is destroyed on return along with the routines nested in it.
    const Routine ended = std::move(root);
    followers.Release();
  }

  Routine root;
  Routine::Frame innermost;
  WaitList followers;
  bool executing = false;
  bool stopped = false;
};

namespace {

/// Steps of 1/60 s do not add up exactly, and a wait of one second should not take a 61st frame for that.
constexpr double kTimeSlack = 1e-6;

using Sleepers = std::vector<std::weak_ptr<RoutineState>>;

struct Timer {
  double due;
  std::uint64_t order;
  std::int64_t setInFrame;
  std::weak_ptr<RoutineState> routine;

  // With std::greater the earliest time is on top, and equal times come out in the order they were
  // set.
  bool operator>(const Timer& other) const { return std::tie(due, order) > std::tie(other.due, other.order); }
};

struct Scheduler {
  std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers;
  std::uint64_t timersSet = 0;
  Sleepers released;
  Sleepers endOfFrame;
};

PeerLocal<Scheduler> scheduler;
PeerLocal<RoutineGroup> peerRoutines;

std::weak_ptr<RoutineState> StateOf(Routine::Frame frame) { return frame.promise().state->weak_from_this(); }

void ResumeAll(const Sleepers& sleepers) {
  for (const auto& sleeper : sleepers) {
    if (const auto routine = sleeper.lock()) routine->Resume();
  }
}

}  // namespace

std::coroutine_handle<> Routine::promise_type::ReturnToCaller::await_suspend(Frame finished) const noexcept {
  const promise_type& promise = finished.promise();
  // Returning the no-op handle gives control back to Resume, either because the root has finished
  // or because the chain was stopped.
  if (!promise.caller || promise.state->stopped) return std::noop_coroutine();
  return promise.state->innermost = promise.caller;
}

std::coroutine_handle<> Routine::await_suspend(Frame caller) const {
  RoutineState* state = caller.promise().state;
  if (state->stopped) return std::noop_coroutine();
  frame.promise().state = state;
  frame.promise().caller = caller;
  // The nested routine starts at once, within the same Resume call.
  return state->innermost = frame;
}

void Routine::await_resume() const {
  if (frame && frame.promise().error) std::rethrow_exception(frame.promise().error);
}

void WaitList::Add(Routine::Frame frame) { waiting.push_back(StateOf(frame)); }

void WaitList::Release() {
  // Only queues the routines, so a release from inside a running routine does not nest another one
  // in it.
  for (auto& routine : std::exchange(waiting, {})) scheduler->released.push_back(std::move(routine));
}

bool RoutineHandle::Running() const {
  const auto routine = state.lock();
  return routine && routine->Running();
}

void RoutineHandle::Stop() const {
  if (const auto routine = state.lock()) routine->Stop();
}

// The lock cannot be empty here, as await_ready has just seen the routine running.
void RoutineHandle::await_suspend(Routine::Frame waiting) const { state.lock()->followers.Add(waiting); }

RoutineHandle RoutineGroup::Start(Routine routine) {
  // Ended routines are swept out only when the list is about to grow, which spares a scan on each
  // start.
  if (routines.size() == routines.capacity()) std::erase_if(routines, [](auto& old) { return !old->Running(); });
  const auto state = std::make_shared<RoutineState>(std::move(routine));
  // Stored before it runs, so a StopAll from within its first stretch reaches it too.
  routines.push_back(state);
  state->Resume();
  RoutineHandle handle;
  handle.state = state;
  return handle;
}

void RoutineGroup::StopAll() {
  // The list is taken away first, as stopping may run destructors that start or stop routines in
  // this group.
  for (const auto& routine : std::exchange(routines, {})) routine->Stop();
}

RoutineHandle StartPeerRoutine(Routine routine) { return peerRoutines->Start(std::move(routine)); }

void Wait::await_suspend(Routine::Frame waiting) const {
  if (kind == Kind::endOfFrame) return scheduler->endOfFrame.push_back(StateOf(waiting));
  const double due = Clock::Now() + (seconds > 0 ? seconds : 0);
  scheduler->timers.push({due, scheduler->timersSet++, Clock::Frame(), StateOf(waiting)});
}

void RoutineScheduler::ResumeDue() {
  auto& timers = scheduler->timers;
  Sleepers due;
  std::vector<Timer> tooYoung;
  for (; !timers.empty() && timers.top().due <= Clock::Now() + kTimeSlack; timers.pop()) {
    // A zero wait set earlier in this frame is already due, but must last until the next one. It
    // is set aside rather than ending the loop, since older timers may lie beneath it.
    if (timers.top().setInFrame < Clock::Frame()) {
      due.push_back(timers.top().routine);
    } else {
      tooYoung.push_back(timers.top());
    }
  }
  for (Timer& timer : tooYoung) timers.push(std::move(timer));
  // Resumed only after the collecting is over, so timers they set wait for a later step. Routines
  // released meanwhile still run in this step, round after round until none are left.
  ResumeAll(due);
  while (!scheduler->released.empty()) ResumeAll(std::exchange(scheduler->released, {}));
}

// The list is swapped out first, so a routine that waits for the end of the frame again is not
// resumed twice in one call.
void RoutineScheduler::ResumeEndOfFrame() { ResumeAll(std::exchange(scheduler->endOfFrame, {})); }
void RoutineScheduler::StopPeerRoutines() { peerRoutines->StopAll(); }

}  // namespace df
