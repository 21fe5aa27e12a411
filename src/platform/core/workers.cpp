#include "platform/core/workers.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/core/peer.h"

namespace df {
namespace {

/// More than the cores, as most jobs wait for a disk or a socket.
constexpr std::size_t kMaxThreads = 16;

class Pool {
 public:
  ~Pool() {
    WaitUntilIdle();
    {
      const std::lock_guard lock(mutex);
      closing = true;
    }
    ready.notify_all();
    for (std::thread& thread : threads) thread.join();
  }

  void Run(Workers::Job work, Workers::Job done, const std::string& lane) {
    completions[++jobsAsked] = {std::move(done), lane};
    const std::lock_guard lock(mutex);
    waiting.push_back({jobsAsked, std::move(work), lane});
    if (threads.size() < std::min(kMaxThreads, waiting.size() + running)) threads.emplace_back([this] { Serve(); });
    // One job, one thread. A thread that wakes to find the job's lane busy goes back to sleep; the lane's thread looks
    // again before it sleeps, so the job is not left behind.
    ready.notify_one();
  }

  bool Busy(const std::string& lane) const {
    return std::ranges::any_of(completions, [&](const auto& entry) { return entry.second.lane == lane; });
  }

  void WaitUntilIdle() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return waiting.empty() && running == 0; });
  }

  bool DeliverCompletions() {
    if (completions.empty()) return false;
    std::unique_lock lock(mutex);
    const auto ready = std::exchange(finished, {});
    lock.unlock();
    for (const auto& [id, error] : ready) {
      const Workers::Job done = std::move(completions.extract(id).mapped().done);
      if (error) Guarded([&error = error] { std::rethrow_exception(error); });
      if (done) Guarded(done);
    }
    return !ready.empty();
  }

 private:
  struct Task {
    std::uint64_t id;
    Workers::Job work;
    std::string lane;
  };

  struct Completion {
    Workers::Job done;
    std::string lane;
  };

  void Serve() {
    std::unique_lock lock(mutex);
    while (!closing) {
      const auto next = std::ranges::find_if(waiting, [this](const Task& task) { return !lanes.contains(task.lane); });
      if (next == waiting.end()) {
        ready.wait(lock);
        continue;
      }
      Task task = std::move(*next);
      waiting.erase(next);
      if (!task.lane.empty()) lanes.insert(task.lane);
      ++running;
      lock.unlock();
      std::exception_ptr error = Attempt(std::move(task.work));
      lock.lock();
      --running;
      lanes.erase(task.lane);
      finished[task.id] = std::move(error);
      if (waiting.empty() && running == 0) idle.notify_all();
    }
  }

  static std::exception_ptr Attempt(const Workers::Job work) {
    try {
      work();
      return nullptr;
    } catch (const std::exception&) {
      return std::current_exception();
    }
  }

  // The main thread's own.
  std::map<std::uint64_t, Completion> completions;
  std::uint64_t jobsAsked = 0;
  std::vector<std::thread> threads;

  // Behind the mutex.
  std::mutex mutex;
  std::condition_variable ready;  // for the threads: a job was asked for
  std::condition_variable idle;   // for `WaitUntilIdle`
  std::deque<Task> waiting;
  std::set<std::string> lanes;  // those with a job running
  std::map<std::uint64_t, std::exception_ptr> finished;
  std::size_t running = 0;
  bool closing = false;
};

PeerLocal<Pool> pool;

}  // namespace

void Workers::Run(Job work, Job done, const std::string& lane) { pool->Run(std::move(work), std::move(done), lane); }
bool Workers::Busy(const std::string& lane) { return pool->Busy(lane); }
void Workers::WaitUntilIdle() { pool->WaitUntilIdle(); }
bool Workers::DeliverCompletions() { return pool->DeliverCompletions(); }

}  // namespace df
