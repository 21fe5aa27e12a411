/*
 * Collects the bake's steps as they register, and spreads numbered work over threads.
 */
#include "bake/step.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/core/strings.h"

namespace df {
namespace {

// A local static exists from its first use, so steps can register from other files' static objects
// in whatever order those are constructed.
std::vector<BakeStep>& Steps() {
  static std::vector<BakeStep> steps;
  return steps;
}

}  // namespace

BakeStepRegistration::BakeStepRegistration(BakeStep step) { Steps().push_back(std::move(step)); }

const std::vector<BakeStep>& RegisteredBakeSteps() { return Steps(); }

int BakeThreadCount() {
  const char* jobs = std::getenv("DEADFALL_JOBS");
  // `hardware_concurrency` may be 0 when the number is unknown, hence the lower bound.
  return std::max(1, ParseInt(jobs ? jobs : "").value_or(std::thread::hardware_concurrency()));
}

void ParallelFor(int count, const std::function<void(int)>& work) {
  std::atomic<int> next = 0;
  std::mutex mutex;
  std::exception_ptr failure;
  const auto drain = [&] {
    try {
      // The shared counter gives out each index once. A throw ends only this thread's loop; the
      // others go on taking indices.
      for (int index = next++; index < count; index = next++) work(index);
    } catch (...) {
      const std::lock_guard lock(mutex);
      if (!failure) failure = std::current_exception();
    }
  };
  {
    // Leaving this block joins the threads, so `failure` is read below with none of them left to
    // write it.
    std::vector<std::jthread> threads;
    for (int i = 1; i < std::min(count, BakeThreadCount()); ++i) threads.emplace_back(drain);
    drain();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace df
