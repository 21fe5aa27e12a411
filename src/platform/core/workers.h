#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/pending.h"

namespace df {

/// The current peer's background threads. Work has no peer: it touches no `PeerLocal` and no `Ref`, only what it was
/// handed. Its completion runs on the main thread at the start of a frame.
namespace Workers {

using Job = std::function<void()>;

/// An error that escapes `work` is logged, and `done` still runs. Jobs that name the same `lane` run one at a time, in
/// the order asked.
void Run(Job work, Job done = {}, const std::string& lane = {});

/// The same for work with a result; work that fails yields a default `T`.
template <class T>
Pending<T> Compute(std::function<T()> work, const std::string& lane = {}) {
  const Pending<T> pending;
  const auto result = std::make_shared<T>();
  Run([result, work = std::move(work)] { *result = work(); },
      [result, pending] { pending.Complete(std::move(*result)); }, lane);
  return pending;
}

/// Whether a job of that lane waits, runs or has a completion outstanding.
bool Busy(const std::string& lane);

/// Blocks until no job waits or runs. Completions are left for the next frame.
void WaitUntilIdle();

/// Runs the completions that are ready, in the order in which their jobs were asked for. Tells whether there were any.
bool DeliverCompletions();

/// Work of the current frame cut into `count` pieces, which the workers and the thread that joins take as they come,
/// each piece once, side by side and in any order. A piece may only read what other pieces touch and write only its
/// own share of the result, so that the outcome is the same as running them in turn. Pieces see the peer of the
/// thread that made the spread, lent (`Peer::Loan`): they may read its values but not make one, and they log nothing.
/// Made and joined on the peer's main thread.
class Spread {
 public:
  /// All the cores there are.
  static constexpr int kEveryCore = 0;

  /// Starts at most `helpers` workers on it, and never more than there are pieces beyond the first.
  Spread(int count, std::function<void(int)> piece, int helpers = kEveryCore);
  Spread(const Spread&) = delete;
  Spread& operator=(const Spread&) = delete;
  /// Joins, logging a piece's error instead of throwing it.
  ~Spread();

  /// Takes the pieces left on this thread, waits for those that helpers took, and throws the first error a piece
  /// threw. Once joined, joining again does nothing.
  void Join();

  /// Runs every piece now: a spread made and joined.
  static void Now(int count, std::function<void(int)> piece, int helpers = kEveryCore);

 private:
  struct Pieces;
  std::shared_ptr<Pieces> pieces;
};

}  // namespace Workers
}  // namespace df
