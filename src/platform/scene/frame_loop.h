#pragma once

#include <array>
#include <chrono>
#include <span>
#include <utility>

#include "platform/core/event.h"

namespace df {

/// The places in a frame where handlers can run, in their order. Finished background work comes before them all.
enum class Phase {
  input,
  receive,      ///< network messages
  networkTick,  ///< the network layer runs its 30 Hz ticks here
  fixedUpdate,  ///< each fixed step, after the components' `FixedUpdate`
  physics,      ///< each fixed step: the simulation, then triggers and contacts
  update,       ///< after the components' `Update`; routines and delayed calls follow
  animation,
  lateUpdate,  ///< after the components' `LateUpdate`
  send,
  draw,  ///< end-of-frame waits and destruction follow
};

/// The real seconds that a frame spent up to the end of each phase since the end of the one before.
using FrameTimes = std::array<double, static_cast<int>(Phase::draw) + 1>;

/// Runs the current peer, one frame at a time. Whoever calls `Step` decides how time passes.
namespace FrameLoop {

inline constexpr double kFixedStep = 1.0 / 50;

Event<>& On(Phase phase);

void Step(double seconds);

/// Steps by the machine's clock until someone asks to quit, sleeping so as not to exceed `frameRate()`; 0 is no limit.
/// Each sleep raises `Waiting` first.
void RunInRealTime(const std::function<int()>& frameRate);

/// Raised by `RunInRealTime` between two frames with the time at which the next is due, so that whoever has input of
/// its own (a socket) can wait for it until then instead of the loop sleeping blind, taking in what arrives for the
/// next frame without handling any of it. A handler returns by that time and does not spin; the loop then sleeps out
/// whatever is left.
Event<std::chrono::steady_clock::time_point>& Waiting();

/// Raised within a frame that `RunInRealTime` steps, once all of its work is done, for work that the workers may do
/// while the loop waits: it reads the world as the frame left it, which nothing else touches until the next frame
/// begins and raises `Rested`, whose handlers stop that work and wait for whatever of it a worker is doing. Work that
/// no worker came to by then is left undone, as the next frame does it itself where it needs it.
Event<>& Resting();
Event<>& Rested();

/// Raised after each frame. Frames are timed only while someone listens.
Event<const FrameTimes&>& Timed();

/// Within `Timed`: the processor time that the frame took on this thread. Unlike the phases' real seconds, it leaves
/// out the time that the thread waited for the machine while other threads and programs ran.
double TimedThreadSeconds();

/// Within `Timed`: the real seconds of the named jobs that ran in the frame (`FrameJob`), summed by name, in the order
/// in which each first began.
std::span<const std::pair<const char*, double>> TimedJobs();

/// Asks whoever runs the frames to end the program after this one.
void RequestQuit(int exitStatus = 0);
bool QuitRequested();
int ExitStatus();

/// Raises `Quitting`, destroys every object, ends every routine, raises `Closing`, and waits for the workers.
void Shutdown();
Event<>& Quitting();
Event<>& Closing();

}  // namespace FrameLoop

/// Times a piece of a frame's work under a name while the frames are timed, so that a bench can tell what its slowest
/// frames did. While nobody listens to `FrameLoop::Timed` it costs one check. Jobs may nest; each counts its own time.
/// On the main thread only, and ended in the frame it began.
class FrameJob {
 public:
  /// `name` must outlive the frame: a literal.
  explicit FrameJob(const char* name);
  FrameJob(const FrameJob&) = delete;
  FrameJob& operator=(const FrameJob&) = delete;
  ~FrameJob();

 private:
  int slot = -1;  // in the frame's jobs, while timed
  std::chrono::steady_clock::time_point start;
};

}  // namespace df
