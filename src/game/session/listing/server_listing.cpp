/*
 * Keeps this server's entry in the list service by adding it, updating it periodically and
 * removing it. The add, update and remove methods ask MayBegin, then start a routine that posts a
 * form through Send and awaits the answer; the first two also take a fresh snapshot into
 * CachedServerInfo. Send raises listServerIsBusy until the answer arrives, and
 * listServerRegistered decides whether updates and removals are sent. A failed add may go on as an
 * update and a failed update as an add, under the same ServerGuid.
 */
#include "game/session/listing/server_listing.h"

#include "game/records/game_settings.h"
#include "game/records/singleton.h"
#include "game/session/network_manager_custom.h"
#include "platform/core/random.h"
#include "platform/net/network.h"
#include "platform/online/online.h"

namespace df {

using Self = ServerListing;

REGISTER_COMPONENT(ServerListing);

namespace {

constexpr std::string_view kTag = "[Server list]";
constexpr int kAccepted = 200;

void ReportFailure(const std::string& what) {
  Log::Error("{} Mission failed. We'll get them next time.\n{}", kTag, what);
}

}  // namespace

void ServerListing::Describe(Type<ServerListing>& type) {
  type.Field("RetryRegistrationAsUpdateOnFail", &Self::RetryRegistrationAsUpdateOnFail);
  type.Field("RetryUpdateAsRegistrationOnFail", &Self::RetryUpdateAsRegistrationOnFail);
  type.Field("UpdateServerPeriodically", &Self::UpdateServerPeriodically);
  type.Field("UpdateServerPeriod", &Self::UpdateServerPeriod);
}

void ServerListing::OnWake() {
  if (ClaimInstance(Instance, this)) GenerateGuid();
}

void ServerListing::GenerateGuid() {
  ServerGuid = NewUuid();
  Log::Message("{} This server's id has been assigned.", kTag);
}

void ServerListing::AddServerToListServer() {
  if (!MayBegin("register")) return;
  PopulateCachedServerInfo();
  StartRoutine(RegisterServerInternal());
}

void ServerListing::UpdateServerInListServer() {
  if (!MayBegin("update")) return;
  PopulateCachedServerInfo();
  StartRoutine(UpdateServerInternal(false));
}

void ServerListing::RemoveServerFromListServer() {
  if (MayBegin("remove") && listServerRegistered) StartRoutine(DeregisterServerInternal());
}

// A host, or an empty list address, is refused silently; a request under way brings a warning.
// Refused calls are not queued, so the caller has to ask again.
bool ServerListing::MayBegin(std::string_view deed) const {
  if (NetworkManagerCustom::isHost || GameSettings::Current->addresses.serverList.empty()) return false;
  if (listServerIsBusy) Log::Warning("{} We're trying to {} the server while we're already busy...", kTag, deed);
  return !listServerIsBusy;
}

void ServerListing::PopulateCachedServerInfo() {
  const NetworkSettings& network = Network::Settings();
  // Clients that are connected but not yet active do not count as players.
  const auto players =
      std::ranges::count_if(Network::Server().Clients(), [](const auto& client) { return client->Active(); });
  CachedServerInfo = {GameSettings::Current->server.name, network.port, static_cast<int>(players), network.maxClients,
                      network.onlineScene};
}

// Only a registration sends the port; an update leaves it out.
std::vector<HttpField> ServerListing::Details(bool withPort) const {
  std::vector<HttpField> fields{{"serverName", CachedServerInfo.name}};
  if (withPort) fields.push_back({"serverPort", std::to_string(CachedServerInfo.port)});
  fields.push_back({"serverPlayers", std::to_string(CachedServerInfo.players)});
  fields.push_back({"serverCapacity", std::to_string(CachedServerInfo.capacity)});
  fields.push_back({"serverExtras", CachedServerInfo.extras});
  return fields;
}

HttpCall ServerListing::Send(const char* path, std::vector<HttpField> details) {
  const GameSettings& settings = GameSettings::Current;
  // The key and the id go into every request, which is why a removal can pass no details of its
  // own.
  details.insert(details.begin(), {{"serverKey", settings.listKey}, {"serverUuid", ServerGuid}});
  HttpRequest request = HttpRequest::PostForm(settings.addresses.serverList + path, std::move(details));
  request.mustFinish = true;
  listServerIsBusy = true;
  const HttpCall call = Online::Ask(std::move(request));
  // Any answer lowers the flag, a failed one too; otherwise a single failure would block all later
  // requests.
  call.Then(this, [this](const HttpResponse&) { listServerIsBusy = false; });
  return call;
}

Routine ServerListing::RegisterServerInternal() {
  const HttpCall call = Send("/add", Details(true));
  const HttpResponse response = co_await call;
  if (response.status == kAccepted) {
    Log::Message("{} The server is registered.", kTag);
    listServerRegistered = true;
  } else {
    ReportFailure(
        "An error occurred while registering the server. One or more required fields, like the server GUID, name and "
        "port "
        "might be missing. Check the values on " +
        GetObject().Name() + " and try again.");
    Log::Error("{}", response.error);
    if (RetryRegistrationAsUpdateOnFail) {
      Log::Message("{} But it's not over yet. Get ready for the next round: retrying as an update as specified.", kTag);
      // Passing true does two things: it skips the check of listServerRegistered, which may still
      // be false here, and it keeps a failed update from registering again, so the two routines
      // can't call each other without end. The retry sends the snapshot already taken.
      co_await UpdateServerInternal(true);
    }
  }
  // A failed registration gets this far as well. Its periodic updates then return without sending
  // anything for as long as listServerRegistered is false.
  if (!UpdateServerPeriodically) co_return;
  // The first wait grows with the program's age, and must stay short of the list's patience.
  const float period = static_cast<float>(UpdateServerPeriod) * 60;
  // A failed update can lead back here while the periodic calls are already set up, and without
  // this they would be doubled.
  CancelCalls();
  // The first wait lies between one and two periods. With a period of 180 seconds it is 210 when
  // the clock stands at 30, and 360 once the clock has passed 180.
  CallEvery("UpdateServerInListServer", std::min(static_cast<float>(Clock::Now()), period) + period, period,
            &Self::UpdateServerInListServer);
}

Routine ServerListing::UpdateServerInternal(bool skipRegisteredCheck) {
  if (!skipRegisteredCheck && !listServerRegistered) co_return;
  const HttpCall call = Send("/update", Details(false));
  const HttpResponse response = co_await call;
  if (response.status == kAccepted) {
    Log::Message("{} Successfully updated server information!", kTag);
    listServerRegistered = true;
    co_return;
  }
  ReportFailure(
      "An error occurred while updating the server information. The communication key or the server GUID might be "
      "wrong, or "
      "some other information is bogus. Or it could be you are experiencing connection problems.");
  Log::Error("{}", response.error);
  if (!RetryUpdateAsRegistrationOnFail || skipRegisteredCheck) co_return;  // a retry is not retried
  Log::Message("{} But it's not over yet, get ready for the next round. Retrying update as registration.", kTag);
  // Cleared first, so that the server counts as unregistered if the new attempt fails. With both
  // retries on, one update can make three requests at most: the update, a registration, and a last
  // update that is not retried.
  listServerRegistered = false;
  co_await RegisterServerInternal();
}

Routine ServerListing::DeregisterServerInternal() {
  const HttpCall call = Send("/remove", {});
  co_await call;
  // On failure the flag and the periodic calls stay as they were, so the updates go on and the
  // removal can be asked for again.
  if (call.Value().status != kAccepted) {
    co_return ReportFailure("An error occurred while deregistering the server. Check the values on " +
                            GetObject().Name() +
                            ". The entry may have expired already, as the server did not update it in time.");
  }
  Log::Message("{} Successfully Deregistered Server!", kTag);
  listServerRegistered = false;
  CancelCalls();
}

}  // namespace df
