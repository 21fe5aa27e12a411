/*
 * Fires events whose handlers change the event or fail, and checks what the log keeps. Handlers
 * note their calls in locals, while errors and messages are read back through the fixture's peers.
 */
#include "platform/core/event.h"

#include "support/peer_test.h"

namespace df {
namespace {

using EventTest = PeerTest;

TEST_F(EventTest, HandlersMayChangeWhileItFires) {
  Event<> event;
  std::string calls;
  Referable removed;
  auto destroyed = std::make_unique<Referable>();
  // The first firing removes "r", destroys the owner of "d" and adds "n", which waits for the next
  // firing: "az", then "azn". The exchange yields null the second time, so "n" is added once.
  event.Add([&] {
    calls += 'a';
    event.Remove(&removed);
    if (std::exchange(destroyed, nullptr)) event.Add([&] { calls += 'n'; });
  });
  event.Add(&removed, [&] { calls += 'r'; });
  event.Add(destroyed.get(), [&] { calls += 'd'; });
  event.Add([&] { calls += 'z'; });
  event();
  event();
  EXPECT_EQ(calls, "azazn");
}

TEST_F(EventTest, UsingADeadHandleEndsOnlyThatHandler) {
  // The temporary owner dies at the end of this statement, which leaves the handle dead from the
  // start.
  const Ref<Referable> dead = std::make_unique<Referable>().get();
  Event<> event;
  bool reached = false;
  event.Add([&] { static_cast<void>(*dead); });
  event.Add([&] { reached = true; });
  event();
  EXPECT_TRUE(reached);
  ExpectError("missing or destroyed");
}

TEST_F(EventTest, TheLogHidesSecretsAndPeersShareNothing) {
  Log::Hide("hunter2");
  Log::Message("password {}", "hunter2");
  BedPeer& other = bed.AddPeer("other");
  other.Do([] { Log::Message("elsewhere"); });
  EXPECT_TRUE(peer.HasLogged("password ***"));
  EXPECT_FALSE(peer.HasLogged("elsewhere"));
  EXPECT_TRUE(other.HasLogged("elsewhere"));
}

// Each place is looked up once, and the traces stay as they were.
TEST_F(EventTest, ErrorsFromOnePlaceCarryOneTrace) {
  // The loop makes all three errors come from one call site.
  for (int i = 0; i < 3; ++i) Log::Error("Nonsense");
  const std::vector<LogEntry>& logged = peer.Logged();
  ASSERT_EQ(logged.size(), 3);
  EXPECT_THAT(logged[0].stackTrace, testing::ContainsRegex("^  at .*Log::Write.*\n  at "));
  EXPECT_EQ(logged[0].stackTrace, logged[2].stackTrace);
  // Takes the expected errors away, since errors left in the log fail a test.
  bed.TakeErrors();
}

}  // namespace
}  // namespace df
