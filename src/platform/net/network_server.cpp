/*
 * Runs the server's side: it accepts links, handles what clients send, spawns and despawns
 * objects, and sends the results. A link becomes a client in steps: `Accept` files it, `Welcome`
 * gives it an id, and `AdmitLoadedClients` makes it a viewer once both ends have loaded.
 * `NetworkDriver` calls `Receive` and `AdmitLoadedClients` early in the frame, then
 * `RemoveLeavers`, `Send` and `ReleaseDespawned` at its end. In between, connections are only
 * marked as leaving, so pointers to them hold while packets are read.
 */
#include "platform/net/network_server.h"

#include "platform/net/network.h"
#include "platform/net/network_driver.h"
#include "platform/net/network_transform.h"
#include "platform/net/placed_objects.h"
#include "platform/net/replicator.h"

namespace df {
namespace {

using protocol::Message;

/// Far above what an honest client sends at any frame rate; the rest of a flood is dropped.
constexpr float kMessagesPerSecond = 4000;
// Bounds the polling of one frame, however fast notices arrive; the rest are left to later frames.
constexpr int kMostNoticesPerFrame = 20'000;

/// Links beyond the client limit, so that a full server can answer a newcomer at once.
constexpr int kSpareLinks = 8;
// Packets do not extend this time, because `ReceiveFrom` resets the silence of welcomed clients
// only.
constexpr float kHelloTimeout = 5;

}  // namespace

bool NetworkServer::Start() {
  if (State() != ConnectionState::stopped) return false;
  NetworkSettings& settings = Network::Settings();
  socket = settings.transport->Listen(settings.listenAddress, settings.port, settings.maxClients + kSpareLinks);
  if (!socket) return false;
  fingerprint = protocol::Fingerprint();
  sceneLoaded = false;
  SetState(ConnectionState::starting);
  SetState(ConnectionState::started);
  // The side has started before its scene loads, so clients can be welcomed meanwhile.
  // `sceneLoaded` holds back their admission until the callback runs.
  NetworkDriver::Current().LoadOnlineScene(settings.onlineScene, true, [this] {
    sceneLoaded = true;
    SpawnPlacedObjects();
  });
  return true;
}

void NetworkServer::Spawn(Ref<Object> object, Ref<Connection> owner) {
  const Ref<NetworkObject> networked = object ? object->Get<NetworkObject>() : nullptr;
  if (!Network::IsServer()) return Log::Warning("Cannot complete action because server is not active.");
  if (!networked) return Log::Warning("Cannot spawn an object that is missing or not networked.");
  if (networked->IsSpawned()) return Log::Warning("{} is already spawned.", object->Name());
  // Clients must be able to build the object themselves, so it needs either a placement or a
  // template id.
  if (object->PlacementId() == 0 && networked->TemplateId() == NetworkObject::kNoTemplate) {
    return Log::Warning("Cannot spawn {}, which is not a copy of a template.", object->Name());
  }
  object->SetActive(true);
  Replicator::Current().Add(*networked, owner.Get());
  networked->StartServer();
}

void NetworkServer::Despawn(Object& object) {
  const Ref<NetworkObject> networked = object.Get<NetworkObject>();
  if (!networked || !networked->replica) return;
  Replicator::Current().Retire(*networked);
  networked->StopServer();
  object.SetActive(false);
  // A host's client still has to stop its side of the same object, so the release waits. Otherwise
  // it happens at once, unless a stop hook has destroyed the object.
  if (Network::IsClient()) {
    despawned.push_back(networked);
  } else if (networked) {
    networked->Release();
  }
}

std::vector<Ref<Connection>> NetworkServer::Clients() const {
  std::vector<Ref<Connection>> clients;
  for (const auto& connection : connections) {
    if (connection->clientId >= 0) clients.emplace_back(*connection);
  }
  // Connections stand in the order of their links, but ids follow the order of the hellos, so the
  // two can differ.
  std::ranges::sort(clients, {}, [](const Ref<Connection>& client) { return client->clientId; });
  return clients;
}

Ref<Connection> NetworkServer::FindClient(int clientId) const {
  const auto found = std::ranges::find(connections, clientId, &Connection::ClientId);
  // Links not yet welcomed have a negative id too, so a search for -1 could otherwise find one of
  // them.
  return clientId < 0 || found == connections.end() ? nullptr : found->get();
}

// A negative link marks the host's own connection, which has no entry in `byLink`. Each connection
// is allocated separately, so the pointers in `byLink` survive the growth of the list.
Connection& NetworkServer::Accept(int link) {
  Connection& connection = *connections.emplace_back(std::make_unique<Connection>());
  connection.link = link;
  connection.local = link < 0;
  connection.allowance = kMessagesPerSecond;
  connection.largestPacket = protocol::kMaxServerPacket;
  if (!connection.local) byLink[link] = &connection;
  return connection;
}

void NetworkServer::Receive() {
  // Also picks up placed objects that have appeared since the last frame.
  if (sceneLoaded) SpawnPlacedObjects();
  for (const auto& connection : connections) {
    // A frame of 0.05 s gives back 200 messages. The cap limits a burst after a quiet time to one
    // second's worth.
    connection->allowance = std::min(connection->allowance + kMessagesPerSecond * Clock::Delta(), kMessagesPerSecond);
  }
  for (int count = 0; count < kMostNoticesPerFrame; ++count) {
    const std::optional<Socket::Notice> notice = socket->Poll();
    if (!notice) break;
    const auto known = byLink.find(notice->link);
    if (notice->kind == Socket::Notice::Kind::connected) {
      Accept(notice->link);
    } else if (known != byLink.end() && notice->kind == Socket::Notice::Kind::received) {
      ReceiveFrom(*known->second, notice->packet);
    } else if (known != byLink.end()) {
      known->second->leaving = true;
      known->second->link = -1;  // the transport may give the number to a newcomer
      byLink.erase(known);
    }
  }
  for (const auto& connection : connections) {
    if (connection->local) continue;
    if (connection->SilentFor(connection->clientId < 0 ? kHelloTimeout : Timeout())) connection->leaving = true;
  }
}

void NetworkServer::ReceiveFrom(Connection& sender, ByteView packet) {
  if (packet.size() > protocol::kMaxClientPacket) {
    // The warning appears once per connection, though each such packet is dropped.
    if (!std::exchange(sender.refusedPacket, true)) {
      Log::Warning("Refused a packet of {} bytes from client {}, over the {} that a client may send.", packet.size(),
                   sender.clientId, protocol::kMaxClientPacket);
    }
    return;
  }
  if (sender.clientId >= 0) sender.silence = 0;
  protocol::ForEachMessage(packet, [&](Message kind, WireReader& body) {
    // Checked for each message, as earlier ones in the same packet use up the allowance.
    if (sender.leaving || sender.allowance < 1) return;
    --sender.allowance;
    Handle(sender, kind, body);
  });
}

void NetworkServer::Handle(Connection& sender, Message kind, WireReader& body) {
  // Until it is welcomed, a link is heard only for its hello; a later hello matches no branch and
  // is ignored.
  if (sender.clientId < 0) {
    if (kind == Message::hello) Welcome(sender, body.Read<std::uint32_t>());
  } else if (kind == Message::scenesLoaded) {
    sender.reportedLoaded = true;
  } else if (kind == Message::ping) {
    const auto time = body.Read<double>();
    sender.roundTrip = std::clamp(body.Read<float>(), 0.f, Timeout());
    sender.Queue(protocol::Make(Message::pong, time, Network::CurrentTick()));
  } else if (kind == Message::broadcast) {
    ReceiveBroadcast(sender, body);
  } else if (kind == Message::pose) {
    ReceivePose(sender, body);
  } else if (kind == Message::call) {
    const Ref<NetworkObject> object = Replicator::Current().Find(body.Read<int>());
    if (!object || !sender.ready) return;
    object->ReceiveCall(body, &sender);
  }
}

// The object and its transform of the sender's last pose are found again at once while they are the same spawn's
// (the replicator would find the object under that id) and the same component; anything else is looked up.
void NetworkServer::ReceivePose(Connection& sender, WireReader& body) {
  const int id = body.Read<int>();
  if (!sender.ready) return;
  const NetworkObject* kept = sender.poseObject.Get();
  if (kept && id == sender.poseObjectId && kept->replica && kept->replica->id == id && sender.poseTransform) {
    // Reads from a copy, so that `body` still stands before the component's index if the lookup
    // below is needed.
    WireReader past = body;
    if (past.Read<std::uint32_t>() == sender.poseComponent) {
      body = past;
      return NetworkTransform::Receive(*sender.poseObject, *sender.poseTransform, body, &sender);
    }
  }
  const Ref<NetworkObject> object = Replicator::Current().Find(id);
  if (!object) return;
  WireReader past = body;
  const auto component = past.Read<std::uint32_t>();
  auto* transform = dynamic_cast<NetworkTransform*>(&object->ReadComponent(body));
  if (!transform) return;
  sender.poseObjectId = id;
  sender.poseComponent = component;
  sender.poseObject = object;
  sender.poseTransform = transform;
  NetworkTransform::Receive(*object, *transform, body, &sender);
}

void NetworkServer::Welcome(Connection& connection, std::uint32_t clientFingerprint) {
  if (clientFingerprint != fingerprint) Log::Warning("Turned away a client of another version.");
  // The newcomer has no id yet and is not in the count: with a limit of 4, the fourth is let in at
  // a count of 3 and the fifth turned away at 4.
  if (clientFingerprint != fingerprint || std::ssize(Clients()) >= Network::Settings().maxClients) {
    return connection.Disconnect();
  }
  connection.clientId = nextClientId++;
  // Queued before the event, so that whatever its handlers queue for this client comes after the
  // welcome.
  connection.Queue(protocol::Make(Message::welcome, connection.clientId, Network::Settings().onlineScene));
  clientStateChanged(connection, ConnectionState::started);
}

void NetworkServer::AdmitLoadedClients() {
  for (std::size_t i = 0; sceneLoaded && i < connections.size(); ++i) {
    Connection& connection = *connections[i];
    // A client may report before the server's own scene has loaded; its flag then waits here.
    // `ready` ensures that it is admitted only once.
    if (!connection.reportedLoaded || connection.ready || connection.leaving) continue;
    connection.ready = true;
    Replicator::Current().AddViewer(connection);
    connection.loadedStartScenes(connection, true);
  }
}

void NetworkServer::SpawnPlacedObjects() {
  for (const Ref<NetworkObject>& object : PlacedObjects::Current().TakeNew()) {
    // The game may have spawned a placed object itself before its turn came.
    if (!object || object->IsSpawned()) continue;
    Replicator::Current().Add(*object, nullptr);
    object->StartServer();
  }
}

void NetworkServer::Send(bool ticked) {
  Replicator& replicator = Replicator::Current();
  replicator.Flush();
  // Only objects whose despawn has just been flushed become releasable. One despawned later in
  // this frame, such as by a handler on the host's client, stays in `despawned` until the next
  // `Send`.
  std::ranges::move(std::exchange(despawned, {}), std::back_inserter(releasable));
  if (ticked) {
    replicator.UpdateViews(Network::CurrentTick(), [] { NetworkTransform::SendMoved(); });
    replicator.PassOnPoses();
  }
  for (const auto& connection : connections) {
    // The host's own connection and links already closed have no link number and are passed over.
    if (connection->link >= 0) bytesSent += connection->Transmit(*socket);
  }
  socket->Flush();
}

void NetworkServer::RemoveLeavers() {
  for (auto leaver = connections.begin(); leaver != connections.end();) {
    if (!(*leaver)->leaving) {
      ++leaver;
      continue;
    }
    Remove(**leaver);
    // Removal erases from the list and runs handlers that may change it, so the search starts
    // afresh. Each round removes one leaver, which brings it to an end.
    leaver = connections.begin();
  }
}

void NetworkServer::Remove(Connection& connection) {
  // Handlers run while the client's objects still exist, so they can act on them first.
  if (connection.clientId >= 0) {
    clientStateChanged(connection, ConnectionState::stopped);
    destroyingClientObjects(connection);
  }
  // Goes through a copy, as despawning may change the list of owned objects.
  for (const Ref<NetworkObject>& object : std::vector(connection.owned)) {
    if (object) Despawn(object->GetObject());
  }
  Replicator::Current().RemoveViewer(connection);
  // If the transport closed the link, it has already left `byLink` and is not closed again.
  if (byLink.erase(connection.link) > 0) socket->Close(connection.link);
  std::erase_if(connections, [&connection](const auto& held) { return held.get() == &connection; });
}

void NetworkServer::ReleaseDespawned() {
  for (const Ref<NetworkObject>& object : std::exchange(releasable, {})) {
    // An object spawned again in the meantime is left alone.
    if (object && !object->IsSpawned()) object->Release();
  }
}

// Placed objects stay active, for the game's last look at them; they go with their scene.
void NetworkServer::FinishStopping() {
  stopAsked = false;
  // `stopping` still counts as a working server, so the handlers and stop hooks below find
  // `Network::IsServer()` true.
  SetState(ConnectionState::stopping);
  for (const auto& connection : connections) connection->leaving = true;
  // Clients leave first, which despawns what they own; the loop below takes the remaining objects.
  RemoveLeavers();
  Replicator& replicator = Replicator::Current();
  for (const Ref<NetworkObject>& object : replicator.Objects()) {
    if (!object || !object->replica) continue;
    replicator.Retire(*object);
    object->StopServer();
    if (object->GetObject().PlacementId() == 0) object->GetObject().Destroy();
  }
  replicator.Flush();
  // No later `Send` will hand these on for release, so they are destroyed here, pooled or not.
  for (const Ref<NetworkObject>& object : std::exchange(despawned, {})) {
    if (object) object->GetObject().Destroy();
  }
  socket.reset();
  SetState(ConnectionState::stopped);
}

}  // namespace df
