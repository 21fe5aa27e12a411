#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace df {

struct RoutineState;

/// A sequence with waits, written as a coroutine. It can `co_await` `NextFrame()`, `EndOfFrame()`, `Seconds(s)`,
/// another `Routine` (which becomes part of it), a `RoutineHandle` or a `Pending`. It does nothing until it is started.
///
/// Routines take their arguments by value and are never capturing lambdas. g++ 12 frees twice a lambda or aggregate
/// temporary written inside a `co_await` expression: put it in a named local first.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Frame = std::coroutine_handle<promise_type>;

  struct promise_type {
    struct ReturnToCaller : std::suspend_always {
      std::coroutine_handle<> await_suspend(Frame finished) const noexcept;
    };

    Routine get_return_object() { return Routine(Frame::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    ReturnToCaller final_suspend() const noexcept { return {}; }
    void return_void() const {}
    void unhandled_exception() { error = std::current_exception(); }

    RoutineState* state = nullptr;
    Frame caller;
    std::exception_ptr error;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : frame(std::exchange(other.frame, {})) {}
  Routine& operator=(Routine other) noexcept {
    std::swap(frame, other.frame);
    return *this;
  }
  ~Routine() {
    if (frame) frame.destroy();
  }

  bool await_ready() const { return !frame; }
  std::coroutine_handle<> await_suspend(Frame caller) const;
  void await_resume() const;

 private:
  friend struct RoutineState;
  explicit Routine(Frame frame) : frame(frame) {}

  Frame frame;
};

/// The routines that wait for one thing to happen.
class WaitList {
 public:
  void Add(Routine::Frame waiting);

  /// They go on at this frame's routine step, or the next frame's if that has passed.
  void Release();

 private:
  std::vector<std::weak_ptr<RoutineState>> waiting;
};

/// Names a started routine. Dropping the handle leaves the routine running.
class RoutineHandle {
 public:
  RoutineHandle() = default;

  bool Running() const;

  /// Harmless on an ended routine. One that stops itself runs on to its next wait.
  void Stop() const;

  bool await_ready() const { return !Running(); }
  void await_suspend(Routine::Frame waiting) const;
  void await_resume() const {}

 private:
  friend class RoutineGroup;

  std::weak_ptr<RoutineState> state;
};

/// Owns routines, which end with it at the latest.
class RoutineGroup {
 public:
  RoutineGroup() = default;
  RoutineGroup(const RoutineGroup&) = delete;
  ~RoutineGroup() { StopAll(); }

  /// Runs the routine at once up to its first wait, so it may have ended by the time this returns.
  RoutineHandle Start(Routine routine);
  void StopAll();

 private:
  std::vector<std::shared_ptr<RoutineState>> routines;
};

/// Starts a routine that belongs to the peer instead of a component.
RoutineHandle StartPeerRoutine(Routine routine);

class [[nodiscard]] Wait : public std::suspend_always {
 public:
  enum class Kind { time, endOfFrame };

  Wait(Kind kind, double seconds) : kind(kind), seconds(seconds) {}
  void await_suspend(Routine::Frame waiting) const;

 private:
  Kind kind;
  double seconds;
};

/// Waits that much game time, and at least until the next frame.
inline Wait Seconds(double seconds) { return {Wait::Kind::time, seconds}; }
inline Wait NextFrame() { return Seconds(0); }

/// Waits until this frame has been drawn.
inline Wait EndOfFrame() { return {Wait::Kind::endOfFrame, 0}; }

/// The frame loop's side of routines.
namespace RoutineScheduler {
void ResumeDue();
void ResumeEndOfFrame();
void StopPeerRoutines();
}  // namespace RoutineScheduler

}  // namespace df
