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

}  // namespace Workers
}  // namespace df
