/*
 * Sends real requests to a server on this machine that runs in a thread of its own. Its handlers
 * return a body of known size, hang until released, or echo what they were sent. Calls finish
 * through the test bed's steps or when their peer is removed, and the results are read from the
 * call afterwards.
 */
#include "platform/http/http.h"

#include <httplib.h>

#include <future>
#include <thread>

#include "support/peer_test.h"

namespace df {
namespace {

using testing::HasSubstr;
using testing::Not;

class HttpTest : public PeerTest {
 protected:
  HttpTest() {
    server.Get("/file", [](auto&, auto& answer) { answer.set_content(std::string(5000, 'x'), "text/plain"); });
    server.Get("/silent", [this](auto&, auto&) { released.wait(); });
    // Answers "name|authorization|file name and content|raw body", with the last part left empty
    // when form fields were sent.
    server.Post("/echo", [](const httplib::Request& asked, httplib::Response& answer) {
      const auto file = asked.get_file_value("document");
      answer.body = fmt::format("{}|{}|{}|{}", asked.get_param_value("name"), asked.get_header_value("Authorization"),
                                file.filename + file.content, asked.params.empty() ? asked.body : "");
    });
    // Binding before the thread starts takes a free port and makes the address known to the tests.
    base = fmt::format("http://127.0.0.1:{}", server.bind_to_any_port("127.0.0.1"));
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }

  ~HttpTest() override {
    // The hanging handlers must be let go first, or the join would wait for them for ever.
    release.set_value();
    server.stop();
    thread.join();
  }

  HttpResponse Ask(HttpRequest request) {
    const HttpCall call = Http::Send(std::move(request));
    // Even a request that fails at once must not be done before a step has delivered it.
    EXPECT_FALSE(call.Done());
    bed.Step();
    return call.Value();
  }

  std::promise<void> release;
  // Made from `release`, so it must stay declared after it.
  std::shared_future<void> released = release.get_future();
  httplib::Server server;
  std::thread thread;
  std::string base;
};

TEST_F(HttpTest, SendsEachKindOfRequest) {
  EXPECT_EQ(Ask(HttpRequest::Get(base + "/file")).body.size(), 5000u);
  EXPECT_EQ(Ask(HttpRequest::Head(base + "/file")).Header("Content-Length"), "5000");
  // The value holds the characters that separate form fields, a space and a letter outside ASCII,
  // so it survives only if encoded properly.
  EXPECT_EQ(Ask(HttpRequest::PostForm(base + "/echo", {{"name", "a&b=в +"}})).body, "a&b=в +|||");
  EXPECT_EQ(Ask(HttpRequest::PostForm(base + "/echo", {{"document", "trace", "a.txt"}})).body, "||a.txttrace|");
  HttpRequest json = HttpRequest::PostJson(base + "/echo", "[1]");
  json.headers["Authorization"] = "Bearer 1:2";
  EXPECT_EQ(Ask(json).body, "|Bearer 1:2||[1]");
}

TEST_F(HttpTest, FailuresAreErrorsWithoutTheAddress) {
  // Each address contains "secret", so an error that quotes it is caught. Status 0 stands for a
  // request that got no acceptable answer: the second one is cut off because 5000 bytes exceed its
  // limit of 100.
  const std::pair<HttpRequest, int> cases[] = {
      {{.url = base + "/secret"}, 404},
      {{.url = base + "/file?secret", .maxResponseSize = 100}, 0},
      {{.url = base + "/silent?secret", .timeout = 0.05f}, 0},
      {{.url = "file:///etc/hostname#secret"}, 0},
      {{.url = "not a secret address"}, 0},
  };
  for (const auto& [request, status] : cases) {
    const HttpResponse response = Ask(request);
    EXPECT_FALSE(response.Ok()) << request.url;
    EXPECT_EQ(response.status, status) << request.url;
    EXPECT_THAT(response.error, Not(HasSubstr("secret")));
  }
}

TEST_F(HttpTest, ClosingAbortsAllButWhatMustFinish) {
  BedPeer& leaving = bed.AddPeer("leaving");
  // With ten minutes to wait, this call can end in time only by being aborted.
  const HttpCall stuck = leaving.Do([&] { return Http::Send({.url = base + "/silent", .timeout = 600}); });
  const HttpCall farewell = leaving.Do([&] { return Http::Send({.url = base + "/file", .mustFinish = true}); });
  bed.RemovePeer(leaving);
  EXPECT_THAT(stuck.Value().error, HasSubstr("aborted"));
  EXPECT_TRUE(farewell.Value().Ok());
}

}  // namespace
}  // namespace df
