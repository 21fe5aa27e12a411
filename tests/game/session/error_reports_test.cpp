/*
 * Checks that a server hit by a flood of errors sends only a limited number of reports, counted by
 * a local HTTP server in place of the chat service.
 */
#include <httplib.h>

#include <atomic>
#include <thread>

#include "gamebed/game_bed.h"
#include "support/peer_test.h"

namespace df {
namespace {

/// Stands in for the chat service and counts the reports it is sent.
class ReportsTest : public BedTest {
 protected:
  ReportsTest() {
    chat.Post(".*", [this](const httplib::Request& request, httplib::Response&) {
      if (request.path.find("sendDocument") != std::string::npos) ++reports;
    });
    // Binding before the thread starts makes the port known for the settings.
    game.settings.errorReports = {.host = fmt::format("http://127.0.0.1:{}", chat.bind_to_any_port("127.0.0.1")),
                                  .server = {"-42", "7:bot"}};
    thread = std::thread([this] { chat.listen_after_bind(); });
    while (!chat.is_running()) std::this_thread::yield();
  }

  ~ReportsTest() override {
    // Ends listen_after_bind, without which the join would never return.
    chat.stop();
    thread.join();
  }

  void Fail(int times) {
    server->Do([times] {
      for (int i = 0; i < times; ++i) Log::Error("Nonsense from a client {}", i);
    });
  }

  httplib::Server chat;
  std::thread thread;
  // Atomic, since the chat server's threads count while the test reads.
  std::atomic<int> reports = 0;
  GameBed game{bed, GameBed::kRange};
  BedPeer* server = nullptr;
};

TEST_F(ReportsTest, AFloodOfErrorsMakesOnlyAFewReportsAMinute) {
  server = &game.Serve(bed.AddPeer("server"));
  bed.Run(0.5);
  Fail(200);
  ASSERT_TRUE(bed.RunUntil([this] { return reports >= 10; }));
  bed.Run(3);
  // Of 200 errors only 10 are reported, even 3 seconds later. After another minute a single error
  // makes the eleventh.
  EXPECT_EQ(reports, 10);

  bed.Run(60, 0.5);
  Fail(1);
  EXPECT_TRUE(bed.RunUntil([this] { return reports == 11; }));
  bed.TakeErrors();
}

}  // namespace
}  // namespace df
