#include "platform/core/routine.h"

#include <atomic>
#include <latch>
#include <thread>

#include "platform/core/workers.h"
#include "platform/scene/frame_loop.h"
#include "support/peer_test.h"

namespace df {
namespace {

using testing::ElementsAre;

class RoutineTest : public PeerTest {
 protected:
  Routine Note(std::string text, float after) {
    co_await Seconds(after);
    notes.push_back(text);
  }

  Routine Sequence() {
    notes.emplace_back("begun");
    co_await Note("nested", 1);
    co_await group.Start(Note("other", 1));
    co_await EndOfFrame();
    notes.emplace_back("ended");
  }

  Routine StopSelf() {
    co_await NextFrame();
    group.StopAll();
    notes.emplace_back("until the next wait");
    co_await Note("never", 0);
  }

  Routine Fail() {
    co_await NextFrame();
    throw std::runtime_error("broken");
  }

  Routine CallFailing() {
    co_await Fail();
    notes.emplace_back("never");
  }

  Routine Await(Pending<int> result) { notes.push_back(std::to_string(co_await result)); }

  std::vector<std::string> notes;
  RoutineGroup group;
};

TEST_F(RoutineTest, RunsAtOnceAndWaitsExactly) {
  const RoutineHandle handle = group.Start(Sequence());
  for (int frame = 1; frame < 60; ++frame) bed.Step();
  EXPECT_THAT(notes, ElementsAre("begun"));
  bed.Step();
  EXPECT_THAT(notes, ElementsAre("begun", "nested"));
  bed.Run(1);
  EXPECT_THAT(notes, ElementsAre("begun", "nested", "other", "ended"));
  EXPECT_FALSE(handle.Running());
}

TEST_F(RoutineTest, StoppingOrFailingEndsOnlyThatRoutine) {
  group.Start(StopSelf());
  StartPeerRoutine(CallFailing());
  StartPeerRoutine(Note("unharmed", 0.5f));
  bed.Run(1);
  EXPECT_THAT(notes, ElementsAre("until the next wait", "unharmed"));
  ExpectError("broken");
}

TEST_F(RoutineTest, WorkInALaneKeepsItsOrderAndIsFinishedAtShutdown) {
  std::vector<int> order;
  for (int i = 0; i < 50; ++i) Workers::Run([&order, i] { order.push_back(i); }, {}, "file");
  group.Start(Await(Workers::Compute<int>([&order] { return static_cast<int>(order.size()); }, "file")));
  EXPECT_TRUE(Workers::Busy("file"));
  bed.Step();
  EXPECT_FALSE(Workers::Busy("file"));
  EXPECT_TRUE(std::ranges::is_sorted(order));
  EXPECT_THAT(notes, ElementsAre("50"));

  Workers::Run([] { throw std::runtime_error("disk full"); });
  FrameLoop::Shutdown();
  ExpectError("disk full");
}

// Each job wakes a thread: these need all of theirs at once, from a pool that sleeps between rounds, while work in a
// lane still waits for the job before it.
TEST_F(RoutineTest, EveryJobWakesAThreadAndALaneWaitsItsTurn) {
  constexpr int kTogether = 8;
  for (int round = 0; round < 30; ++round) {
    std::latch together(kTogether + 1);
    std::vector<int> order;
    Workers::Run(
        [&] {
          together.arrive_and_wait();
          order.push_back(0);
        },
        {}, "file");
    Workers::Run([&order] { order.push_back(1); }, {}, "file");
    for (int i = 0; i < kTogether; ++i) Workers::Run([&together] { together.arrive_and_wait(); });
    Workers::WaitUntilIdle();
    ASSERT_THAT(order, ElementsAre(0, 1)) << "round " << round;
  }
  EXPECT_TRUE(Workers::DeliverCompletions());
}

TEST_F(RoutineTest, ASpreadRunsEachPieceOnceAndLendsThePeerOnlyToRead) {
  static const PeerLocal<int> made{7};
  static const PeerLocal<int> notMade{9};
  ASSERT_EQ(*made, 7);
  const std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<bool> helped = false;
  // The main thread's pieces wait for a worker to have taken one, so that both surely share the work.
  const auto share = [&] {
    if (std::this_thread::get_id() != mainThread) helped = true;
    for (int wait = 0; !helped && wait < 10'000; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };

  // A worker busy with a long job holds up none of the pieces.
  std::latch release(1);
  Workers::Run([&release] { release.wait(); });
  std::vector<int> seen(1000, 0);
  Workers::Spread::Now(static_cast<int>(seen.size()), [&](int piece) {
    share();
    seen[piece] += *made + piece;
  });
  for (int piece = 0; piece < static_cast<int>(seen.size()); ++piece) ASSERT_EQ(seen[piece], 7 + piece);
  EXPECT_TRUE(helped);

  // A lent peer cannot make a value; every other piece still runs, and the error reaches whoever joins.
  helped = false;
  std::vector<int> ran(64, 0);
  Workers::Spread spread(static_cast<int>(ran.size()), [&](int piece) {
    share();
    ran[piece] = 1;
    if (std::this_thread::get_id() != mainThread) (void)*notMade;
  });
  EXPECT_THROW(spread.Join(), std::logic_error);
  EXPECT_EQ(std::ranges::count(ran, 1), 64);
  spread.Join();  // once joined, it is done

  // A helper's piece that outlasts the joining thread's watch for it is still waited for.
  helped = false;
  std::atomic<int> ended = 0;
  Workers::Spread::Now(2, [&](int) {
    share();
    if (std::this_thread::get_id() != mainThread) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ++ended;
  });
  EXPECT_EQ(ended, 2);
  release.count_down();
}

}  // namespace
}  // namespace df
