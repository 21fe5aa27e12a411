/*
 * Fills the server browser from the list service and points the network settings at the row that
 * the player clicks. RefreshServerList posts the key, waits, and hands the answer to TakeReply,
 * which parses it, matches the number of rows to the servers and has UpdateListElements fill them
 * and start the pings. A click writes the row's address and port into Network::Settings, and
 * JoinServer starts the client with what it finds there. While isBusy is set no other refresh
 * begins, and each refresh clears the choice.
 */
#include "game/session/listing/server_list_client.h"

#include "game/interface/ui_manager.h"
#include "game/records/game_settings.h"
#include "game/services/start_scene.h"
#include "game/session/network_manager_custom.h"
#include "platform/audio/sound_library.h"
#include "platform/core/strings.h"
#include "platform/localization/localization.h"
#include "platform/net/network.h"
#include "platform/online/online.h"
#include "platform/online/ping.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"
#include "platform/ui/screen_graph.h"

namespace df {

using Self = ServerListClient;

REGISTER_COMPONENT(ServerClick);
REGISTER_COMPONENT(ListEntry);
REGISTER_COMPONENT(ServerListClient);

namespace {

constexpr float kSelectedAlpha = 0.6f;
constexpr float kUnjoinableAlpha = 0.4f;
constexpr std::string_view kMappedPrefix = "::ffff:";

/// This build can play only its own online scene.
bool CanJoin(const ServerListEntry& server) {
  // The range matters because UpdateListElements narrows the port to 16 bits: 70000 would turn
  // into 4464, another port altogether.
  return server.port > 0 && server.port <= UINT16_MAX && server.extras == Network::Settings().onlineScene;
}

std::string PlayersText(const ServerListEntry& server) {
  // Three players of sixteen give "3 / 16"; a capacity of zero or less leaves out the second part.
  return fmt::format("{0} {1}", server.players, server.capacity > 0 ? fmt::format("/ {0}", server.capacity) : "");
}

}  // namespace

void ListEntry::Describe(Type<ListEntry>& type) {
  type.Field("titleText", &ListEntry::titleText);
  type.Field("playersText", &ListEntry::playersText);
  type.Field("latencyText", &ListEntry::latencyText);
  type.Field("addressText", &ListEntry::addressText);
  type.Field("serverClick", &ListEntry::serverClick);
  type.Field("selectImage", &ListEntry::selectImage);
}

void ServerListClient::Describe(Type<ServerListClient>& type) {
  type.Field("refreshOnStart", &Self::refreshOnStart);
  type.Field("refreshOnStartPort", &Self::refreshOnStartPort);
  type.Field("refreshInterval", &Self::refreshInterval);
  type.Field("manualRefreshDelay", &Self::manualRefreshDelay);
}

void ServerListClient::OnWake() {
  const GameSettings& settings = GameSettings::Current;
  if (StartScene::IsServer || settings.addresses.serverList.empty()) {
    SetEnabled(false);
    return GetObject().Destroy();
  }
  masterServerUrl = settings.addresses.serverList + "/list";
  communicationKey = settings.listKey;
  // A missing key only disables the browser and logs an error, whereas a missing list address
  // removes its object.
  if (communicationKey.empty()) {
    Log::Error("The communication Key cannot be null or empty!");
    return SetEnabled(false);
  }

  UIManager& hub = **UIManager::Instance;
  ListElementContainer = hub.ListElementContainer;
  hub.mainStatusText->SetKey("UI/MainMenu/Servers/Initializing");
  hub.joinAction.Add(this, &Self::JoinServer);
  hub.refreshServersAction.Add(this, &Self::RefreshListManual);
}

void ServerListClient::OnStart() {
  if (refreshOnStart) RefreshList(false);
  const auto period = static_cast<float>(refreshInterval);
  // An interval of zero or less means no repeats, which leaves the refresh on start and the manual
  // ones.
  if (period > 0)
    CallEvery("RefreshListRepeat", static_cast<float>(Clock::Now()) + period, period, &Self::RefreshListRepeat);
}

// The rows are the hub's, and would outlive their browser.
void ServerListClient::OnDestroy() {
  if (ListElementContainer) ListElementContainer->DestroyChildren();
}

// Sets the flag and shows or hides the waiting popup in one step, so that the two always agree.
void ServerListClient::SetBusy(bool busy) { UIManager::Instance->popup->SetActive(isBusy = busy); }

void ServerListClient::RefreshListManual() {
  // The delay counts from the end of the last manual refresh: answered at second 20 with a delay
  // of 5, the next is taken after 25. Automatic refreshes do not move this limit.
  if (Clock::Now() > nextRefresh) RefreshList(true);
}

void ServerListClient::RefreshList(bool manual) {
  if (isBusy) return;
  // Ends the pings of the previous refresh, which could otherwise write their times into rows that
  // now show other servers. The busy check has to come first: stopping a refresh that still waits
  // for its answer would leave isBusy set for good.
  StopRoutines();
  StartRoutine(RefreshServerList(manual));
}

Routine ServerListClient::RefreshServerList(bool manual) {
  NetworkSettings& tb = Network::Settings();
  // Forgets the server chosen before, so until a row is clicked the settings point at this
  // machine.
  tb.address = "127.0.0.1";
  if (refreshOnStartPort) tb.port = GameSettings::Current->server.port;
  SelectServer(nullptr);
  UIManager::Instance->popupStatusText->SetKey("UI/MainMenu/Server/Wait");

  Log::Message("Refreshing the server list...");
  const std::vector<HttpField> requestForm{{"serverKey", communicationKey}};
  const HttpCall call = Online::Ask(HttpRequest::PostForm(masterServerUrl, requestForm));
  SetBusy(true);
  Log::Message("Working...");
  co_await call;
  SetBusy(false);
  if (manual) nextRefresh = Clock::Now() + manualRefreshDelay;
  TakeReply(call.Value());
}

void ServerListClient::TakeReply(const HttpResponse& response) {
  // After a failure the old rows stay on show, but without a choice, as that was cleared before
  // the request.
  if (response.status != 200) {
    return Log::Error("Failed to refresh the server list! The error returned was: {0}\n{1}", response.status,
                      response.error);
  }
  ServerListReply reply;
  try {
    reply = ServerListReply::Parse(response.body);
  } catch (const DataError&) {
    return Log::Error("Failed to refresh the server list! The response couldn't be parsed.");
  }
  Log::Message("Successful refresh!");
  Log::Message("Received a response with {0} servers.", reply.count);
  // The headline shows the number that the service states, while the rows follow the list itself,
  // so the two can differ.
  UIManager::Instance->mainStatusText->SetText(
      fmt::format("{} {}", reply.count, Localization::Get("UI/MainMenu/Servers/ServersOnline")));
  listServerListEntries = std::move(reply.servers);
  BalanceListElements(static_cast<int>(listServerListEntries.size()), *ListElementContainer);
  UpdateListElements();
}

// Adds and removes rows at the end, so the others are reused: going from five servers to three
// destroys the children at 4 and 3. The removal must take effect at once, because the loop reads
// the count again on each turn.
void ServerListClient::BalanceListElements(int amount, Object& container) const {
  while (container.ChildCount() < amount) UIManager::Instance->ListElementPrefab.Instantiate(&container);
  while (container.ChildCount() > amount) container.Child(container.ChildCount() - 1).DestroyNow();
}

void ServerListClient::UpdateListElements() {
  SelectServer(nullptr);  // a row chosen meanwhile may now be another server's
  for (int i = 0; i < std::ssize(listServerListEntries); ++i) {
    const ServerListEntry& server = listServerListEntries[i];
    const std::string address =
        server.ip.starts_with(kMappedPrefix) ? ReplaceAll(server.ip, kMappedPrefix, "") : server.ip;
    // A port out of range is cut short here, but nothing uses it: such a row is skipped before the
    // ping and the click handler.
    const auto port = static_cast<std::uint16_t>(server.port);

    ListEntry& row = *ListElementContainer->Child(i).Get<ListEntry>();
    row.titleText->SetText(Label::Literal(server.name));
    row.addressText->SetText(Label::Literal(address));
    row.playersText->SetText(PlayersText(server));
    row.latencyText->SetText("-");
    row.Get<Group>()->SetAlpha(CanJoin(server) ? 1 : kUnjoinableAlpha);
    // Rows are reused, so the handler from the last refresh has to go, or a click would also pick
    // the old server. Clearing before the check below leaves rows that can't be joined without a
    // handler.
    row.serverClick->onClick.Clear();
    if (!CanJoin(server)) continue;

    StartRoutine(PingServer(address, port, row.latencyText));
    // The address and port are copied because the click comes long after this turn of the loop has
    // ended.
    row.serverClick->onClick.Add(this, [this, &row, address, port] {
      Network::Settings().address = address;
      Network::Settings().port = port;
      SelectServer(&row);
    });
  }
}

// Null clears every highlight and hides the join button. The sound is kept to real choices, so
// refreshes stay silent.
void ServerListClient::SelectServer(const ListEntry* row) const {
  for (const Ref<ListEntry>& other : ListElementContainer->GetAllInTree<ListEntry>()) {
    other->selectImage->SetAlpha(other == row ? kSelectedAlpha : 0);
  }
  UIManager::Instance->joinButton->SetActive(row != nullptr);
  if (row) SoundLibrary::Play({"FX", "Bubble Pop"});
}

// The address is taken by value because the routine outlives the loop turn that started it.
// Without a ping time the row keeps its "-".
Routine ServerListClient::PingServer(std::string address, std::uint16_t port, Ref<Label> text) {
  const Ping ping(address, port);
  const std::optional<int> time = co_await ping.Time();
  if (time) text->SetText(std::to_string(*time));
}

// Works as a switch: it starts a stopped client, and in any other state stops it, so a second
// press gives up an attempt to connect.
void ServerListClient::JoinServer() {
  ScreenGraph::Send("JoinServer");
  *NetworkManagerCustom::_clientState == ConnectionState::stopped ? Network::Client().Start()
                                                                  : Network::Client().Stop();
}

}  // namespace df
