#include "platform/core/workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/core/peer.h"

namespace df {
namespace {

/// Tells the processor that this thread is waiting on a value, so that it spends less on the loop.
void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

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

  /// Jobs with no completion and no lane, for a spread's helpers: `copies` of one, asked for at once. The threads are
  /// woken once the lock is let go, so that none wakes only to wait for it while the rest are asked for.
  void Help(const Workers::Job& work, int copies) {
    {
      const std::lock_guard lock(mutex);
      for (int copy = 0; copy < copies; ++copy) {
        waiting.push_back({0, work, {}});
        if (threads.size() < std::min(kMaxThreads, waiting.size() + running)) threads.emplace_back([this] { Serve(); });
      }
    }
    for (int copy = 0; copy < copies; ++copy) ready.notify_one();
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
      if (task.id != 0) finished[task.id] = std::move(error);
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

struct Workers::Spread::Pieces {
  // Runs pieces until none is left. A piece that fails still counts as done, so that nobody waits for it.
  void Work() {
    for (int index = next++; index < count; index = next++) {
      try {
        piece(index);
      } catch (...) {
        const std::lock_guard lock(mutex);
        if (!firstError) firstError = std::current_exception();
      }
      if (done.fetch_add(1, std::memory_order_acq_rel) + 1 < count) continue;
      // Under the lock, so that the joining thread cannot miss it between its last look and its sleep.
      const std::lock_guard lock(mutex);
      finished.notify_all();
    }
  }

  /// Whether every piece has been run, watching for a while before giving up: the last pieces are most often a few
  /// microseconds from their end, far less than it takes the system to put the thread to sleep and wake it again.
  bool DoneSoon() const {
    using Steady = std::chrono::steady_clock;
    const Steady::time_point until = Steady::now() + kWatchBeforeSleeping;
    for (int look = 1; done.load(std::memory_order_acquire) < count; ++look) {
      Relax();
      if (look % kLooksPerClockReading == 0 && Steady::now() >= until) return false;
    }
    return true;
  }

  static constexpr std::chrono::microseconds kWatchBeforeSleeping{200};
  static constexpr int kLooksPerClockReading = 64;

  std::function<void(int)> piece;
  int count = 0;
  Peer* peer = nullptr;
  std::atomic<int> next = 0;
  std::atomic<int> done = 0;
  std::mutex mutex;
  std::condition_variable finished;
  std::exception_ptr firstError;  // written behind the mutex, before its piece is counted
};

Workers::Spread::Spread(int count, std::function<void(int)> piece, int helpers) {
  if (count <= 0) return;
  pieces = std::make_shared<Pieces>();
  pieces->piece = std::move(piece);
  pieces->count = count;
  pieces->peer = Peer::Current();
  // Asking the system reads a file each time.
  static const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  if (helpers == kEveryCore || helpers > cores - 1) helpers = cores - 1;
  helpers = std::min(helpers, count - 1);
  if (helpers <= 0) return;
  pool->Help(
      [pieces = pieces] {
        const Peer::Loan loan(pieces->peer);
        pieces->Work();
      },
      helpers);
}

Workers::Spread::~Spread() {
  Guarded([this] { Join(); });
}

void Workers::Spread::Join() {
  if (!pieces) return;
  const std::shared_ptr<Pieces> joined = std::exchange(pieces, nullptr);
  joined->Work();
  std::unique_lock lock(joined->mutex, std::defer_lock);
  if (!joined->DoneSoon()) {
    lock.lock();
    joined->finished.wait(lock, [&joined] { return joined->done.load(std::memory_order_acquire) == joined->count; });
  }
  // A piece's error was written before its count, which this thread has seen.
  if (joined->firstError) std::rethrow_exception(joined->firstError);
}

void Workers::Spread::Now(int count, std::function<void(int)> piece, int helpers) {
  Spread(count, std::move(piece), helpers).Join();
}

void Workers::Run(Job work, Job done, const std::string& lane) { pool->Run(std::move(work), std::move(done), lane); }
bool Workers::Busy(const std::string& lane) { return pool->Busy(lane); }
void Workers::WaitUntilIdle() { pool->WaitUntilIdle(); }
bool Workers::DeliverCompletions() { return pool->DeliverCompletions(); }

}  // namespace df
