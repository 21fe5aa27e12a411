/*
 * Checks the backend through HTTP requests to its own address, and the server list directly with
 * made-up times. The fixture starts a backend on a folder of its own; Send completes the relative
 * path and runs the test bed until the answer is there. The options stay with the fixture, so that
 * a test can start a second backend from them.
 */
#include "backend/backend.h"

#include "backend/server_list.h"
#include "platform/http/http.h"
#include "support/peer_test.h"

namespace df {
namespace {

struct BackendTest : PeerTest {
  HttpResponse Send(HttpRequest request) {
    request.url = backend->Url() + request.url;
    const HttpCall call = Http::Send(request);
    EXPECT_TRUE(bed.RunUntil([&] { return call.Done(); }));
    return call.Value();
  }

  // The device's name is itself the bearer token; a plain Send goes out without one.
  HttpResponse SendAs(const std::string& device, HttpRequest request) {
    request.headers["Authorization"] = "Bearer " + device;
    return Send(request);
  }

  Backend::Options options{.folder = fixtures.Path() / "accounts", .listKey = "key"};
  std::optional<Backend> backend{options};
};

TEST_F(BackendTest, ListsALocalServerWhereTheAskerReachedItAndOnlyWithTheKey) {
  std::vector<HttpField> form{{"serverKey", "wrong"}, {"serverUuid", "a"},    {"serverName", "Ёлка & Co"},
                              {"serverPort", "4000"}, {"serverPlayers", "3"}, {"serverCapacity", "9"}};
  EXPECT_EQ(Send(HttpRequest::PostForm("/add", form)).status, 403);
  EXPECT_EQ(Send(HttpRequest::PostForm("/list", form)).status, 403);
  form[0].value = "key";
  // The key is right now, but nothing has been added under this uuid yet, so an update is refused.
  EXPECT_EQ(Send(HttpRequest::PostForm("/update", form)).status, 400);
  EXPECT_EQ(Send(HttpRequest::PostForm("/add", form)).status, 200);

  HttpRequest list = HttpRequest::PostForm("/list", form);
  // The server is reached locally, so the listing names the host the asker used, without its port
  // 7777, next to the port from the form.
  list.headers["Host"] = "cabin.example:7777";
  EXPECT_EQ(Json::Parse(Send(list).body), Json::Parse(R"({"count": 1, "servers": [
      {"ip": "cabin.example", "name": "Ёлка & Co", "port": 4000, "players": 3, "capacity": 9, "extras": ""}]})"));
}

TEST(ServerListTest, DropsTheSilentAndTheReplaced) {
  using std::chrono::minutes;
  const ServerList::Time start;
  ServerList list;
  // The second server has the address and port of the first and replaces it. At 14 minutes
  // "restarted" and "silent" remain, which makes 2. At 16 minutes "silent" was last heard 16
  // minutes ago and is dropped, while "restarted" was heard 2 minutes ago and stays.
  list.Add("crashed", "10.0.0.1", 1, {}, start);
  list.Add("restarted", "10.0.0.1", 1, {}, start);
  list.Add("silent", "10.0.0.2", 1, {}, start);
  // Ports end at 65535.
  EXPECT_FALSE(list.Add("nowhere", "10.0.0.3", 70000, {}, start));
  EXPECT_TRUE(list.Update("restarted", {}, start + minutes(14)));
  EXPECT_EQ(list.Listing("", start + minutes(14)).At("count").AsInt(), 2);
  EXPECT_EQ(list.Listing("", start + minutes(16)).At("count").AsInt(), 1);
}

TEST_F(BackendTest, ServesOnlyItsOwnFilesAndSmallRequests) {
  AddContent("content/a-b.bin", "bytes");
  EXPECT_EQ(Send(HttpRequest::Head("/content/a-b.bin")).Header("Content-Length"), "5");
  // The first two paths hide a slash and two dots behind percent codes, so they would leave the
  // content folder once decoded.
  for (const char* path : {"/content/..%2Fsettings.json", "/content/%2e%2e", "/settings.json", "/content/none"}) {
    EXPECT_EQ(Send(HttpRequest::Get(path)).status, 404) << path;
  }
  const std::string device(20, 'a');
  EXPECT_FALSE(SendAs(device, HttpRequest::PostJson("/games/saves/big", std::string(100'000, 'x'))).Ok());
  // The empty answer shows that nothing of the refused save was kept.
  EXPECT_EQ(SendAs(device, HttpRequest::Get("/games/saves/big")).body, "");
}

TEST_F(BackendTest, ASavedGameOutlivesTheServerAndGoesOnlyToItsDevice) {
  const std::string anna(20, 'a'), boris(20, 'b');
  EXPECT_TRUE(SendAs(anna, HttpRequest::PostJson("/games/saves/rent", "mine")).Ok());
  // The old backend is destroyed before the new one starts on the same folder, so the save can
  // only come from disk.
  backend.emplace(options);
  const HttpRequest read = HttpRequest::Get("/games/saves/rent");
  EXPECT_EQ(SendAs(anna, read).body, "mine");
  EXPECT_EQ(SendAs(boris, read).body, "");
  EXPECT_EQ(Send(read).status, 401);

  const std::string code = SendAs(anna, HttpRequest::PostForm("/games/access-code", {})).body;
  // The code signs in once; the second try with it gets 401.
  for (const int status : {200, 401})
    EXPECT_EQ(Send(HttpRequest::PostForm("/cloud/sign-in", {{"code", code}})).status, status);
}

TEST_F(BackendTest, TwoCannotShareAPort) {
  // The number after the last colon of the address is the port the running backend holds.
  options.port = static_cast<std::uint16_t>(std::stoi(backend->Url().substr(backend->Url().rfind(':') + 1)));
  EXPECT_THROW(Backend{options}, std::runtime_error);
}

}  // namespace
}  // namespace df
