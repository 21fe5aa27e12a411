/*
 * Tries out metrics, push messages, navigation data and container growth by hand. The metric,
 * processor and navigation probes run as registered operations, while the push and container
 * probes run as their component starts. The navigation probe passes mesh data between the surface
 * and its own member, so a round trip is ClearData first and SimpleAddData after.
 */
#include "game/developer/test_probes.h"

#include "game/records/game_settings.h"
#include "game/session/admin/server_monitor.h"
#include "platform/console/shell.h"
#include "platform/core/content.h"
#include "platform/http/http.h"
#include "platform/navigation/nav_surface.h"
#include "platform/storage/checksum.h"

namespace df {

REGISTER_COMPONENT(TestMonitor);
REGISTER_COMPONENT(TestTargetNot);
REGISTER_COMPONENT(NavMeshTest);
REGISTER_COMPONENT(TestList);

void TestMonitor::Describe(Type<TestMonitor>& type) {
  type.Operation("TestSendData", &TestMonitor::TestSendData);
  type.Operation("Test", &TestMonitor::Test);
}

void TestMonitor::TestSendData() { ServerMonitor::SendData("test.metric", 30, "test_server_1"); }
void TestMonitor::Test() {
  // vmstat takes two samples a second apart; tail keeps the second, since the first is an average
  // since boot. Column 15 is the idle share, so 93 idle logs 7.
  Log::Message("{}", ExecuteBashCommand("echo $[100-$(vmstat 1 2|tail -1|awk '{print $15}')]"));
}
std::string TestMonitor::ExecuteBashCommand(const std::string& command) { return RunInShell(command); }

void TestTargetNot::OnStart() { SendNotificationTo(GameSettings::Current->harness.pushPlayerId, "Test message"); }

void TestTargetNot::SendNotificationTo(const std::string& playerId, const std::string& playerText) {
  const HarnessSettings& settings = GameSettings::Current->harness;
  // An empty host, player id or text ends the call before anything is logged or sent. The app id
  // and the key are not checked.
  if (playerId.empty() || playerText.empty() || settings.pushHost.empty()) return;
  Log::Hide(settings.pushRestKey);
  Log::Message("start post");
  Json body;
  body["include_player_ids"].Push(playerId);
  body["contents"]["en"] = playerText;
  body["app_id"] = settings.pushAppId;
  HttpRequest request = HttpRequest::PostJson(settings.pushHost + "/api/v1/notifications", body.Dump());
  request.headers["Accept"] = "application/json";
  // The setting goes into the header as it stands, so it has to hold the whole header value,
  // scheme included.
  request.headers["Authorization"] = settings.pushRestKey;
  Http::Send(std::move(request)).Then(this, [](const HttpResponse& response) {
    Log::Message("end post");
    if (!response.Ok()) Log::Error("{}", response.error);
    // The body is logged after an error too, since it may hold the service's explanation.
    Log::Message("{}", response.body);
  });
}

void NavMeshTest::Describe(Type<NavMeshTest>& type) {
  type.Field("surface", &NavMeshTest::surface);
  type.Operation("ClearData", &NavMeshTest::ClearData);
  type.Operation("SimpleAddData", &NavMeshTest::SimpleAddData);
  type.Operation("GenerateHash", &NavMeshTest::GenerateHash);
}

std::string NavMeshTest::CalculateMD5(const std::string& filename) { return Md5(Content::Read(filename)); }

void NavMeshTest::ClearData() {
  surface->RemoveData();
  // Without this check a second call would replace the kept mesh with null, and SimpleAddData
  // could not put it back.
  if (surface->data) data = std::exchange(surface->data, nullptr);
}

void NavMeshTest::SimpleAddData() {
  if (data) surface->data = data;
  surface->AddData();
}

// Hashes the file named in the settings, not the mesh on the surface, so ClearData does not change
// the result.
void NavMeshTest::GenerateHash() {
  hash = CalculateMD5(GameSettings::Current->harness.navigationFile);
  Log::Message("{}", hash);
}

void TestList::OnStart() {
  std::vector<Ref<Object>> testZero, testInited;
  testInited.reserve(196);
  Log::Message("testZero start count: {0}, capacity: {1}", testZero.size(), testZero.capacity());
  Log::Message("testInited start count: {0}, capacity: {1}", testInited.size(), testInited.capacity());
  // Clearing a vector keeps its capacity: the first ends with room for at least 1, the second for
  // at least 196.
  for (auto* list : {&testZero, &testInited}) {
    list->emplace_back(GetObject());
    list->clear();
  }
  Log::Message("testZero clear count: {0}, capacity: {1}", testZero.size(), testZero.capacity());
  Log::Message("testInited clear count: {0}, capacity: {1}", testInited.size(), testInited.capacity());
  Log::Message("testInited count: {}", testInited.size());

  // The 200 is a minimum number of buckets, not of entries. Maps have no capacity to ask for,
  // hence the "none" in the lines below.
  std::unordered_map<int, Ref<Object>> testDicZero, testDicInited(200);
  Log::Message("testDicZero start count: {0}, capacity: {1}", testDicZero.size(), "none");
  Log::Message("testDicInited start count: {0}, capacity: {1}", testDicInited.size(), "none");
  for (auto* map : {&testDicZero, &testDicInited}) {
    map->emplace(0, GetObject());
    map->clear();
  }
  Log::Message("testDicZero clear count: {0}, capacity: {1}", testDicZero.size(), "none");
  Log::Message("testDicInited clear count: {0}, capacity: {1}", testDicInited.size(), "none");
  Log::Message("testDicInited count: {}", std::ranges::distance(testDicInited));
}

}  // namespace df
