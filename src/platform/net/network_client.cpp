/*
 * Runs the client side of a connection: it says hello, waits for the welcome, loads the online
 * scene and then keeps the objects that the server shows it. A remote client polls a socket in
 * `Receive` and sends in `Transmit`. A host has no socket; `ReceiveFromOwnServer` and
 * `HandToOwnServer` carry the queued packets between its two sides. Both ways in lead to `Handle`,
 * which acts on nothing but a welcome while the client is starting.
 */
#include "platform/net/network_client.h"

#include "platform/net/network.h"
#include "platform/net/network_driver.h"
#include "platform/net/network_transform.h"
#include "platform/net/placed_objects.h"
#include "platform/net/replicator.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

using protocol::Message;

constexpr float kConnectTimeout = 8;
constexpr double kPingPeriod = 1;

}  // namespace

void NetworkClient::Start() {
  if (State() != ConnectionState::stopped) return;
  const NetworkSettings& settings = Network::Settings();
  uplink = std::make_unique<Connection>();
  uplink->local = true;
  uplink->largestPacket = protocol::kMaxClientPacket;
  // Whether this is a host is settled here, so the server side has to be running first.
  linked = hosting = Network::IsServer();
  // On a host `connection` is the server's object, whose queue comes down to this client, while
  // `uplink` queues what goes up. A remote client uses one object for both.
  connection = hosting ? Network::Server().Accept(-1) : *uplink;
  if (!hosting) socket = settings.transport->Connect(settings.address, settings.port);
  stopAsked = !hosting && !socket;
  // Queued directly, because `Send` drops everything until the client has started.
  uplink->Queue(protocol::Make(Message::hello, protocol::Fingerprint()));
  SetState(ConnectionState::starting);
}

void NetworkClient::Send(ByteView message, Channel channel) {
  if (State() == ConnectionState::started) uplink->Queue(message, channel);
}

Ref<NetworkObject> NetworkClient::Find(int objectId) const {
  const auto found = objects.find(objectId);
  return found == objects.end() ? nullptr : found->second;
}

void NetworkClient::Receive() {
  while (socket && !stopAsked) {
    const std::optional<Socket::Notice> notice = socket->Poll();
    if (!notice) break;
    uplink->silence = 0;
    uplink->link = notice->link;
    if (notice->kind == Socket::Notice::Kind::connected) linked = true;
    if (notice->kind == Socket::Notice::Kind::received) ReceivePacket(notice->packet);
    if (notice->kind == Socket::Notice::Kind::disconnected) Stop();
  }
  // A frame counts for at most one second, so a single stall of 20 seconds adds 1 and cannot use
  // up the 8 seconds allowed for connecting.
  if (socket && uplink->SilentFor(State() == ConnectionState::started ? Timeout() : kConnectTimeout)) Stop();
}

void NetworkClient::ReceiveFromOwnServer() {
  if (!connection) return;
  // The packets are taken out first, so whatever is queued while they are handled waits for the
  // next call.
  for (const Bytes& packet : connection->TakeQueued()) ReceivePacket(packet);
}

void NetworkClient::HandToOwnServer() {
  for (const Bytes& packet : uplink->TakeQueued()) {
    if (connection) Network::Server().ReceiveFrom(*connection, packet);
  }
}

void NetworkClient::ReceivePacket(ByteView packet) {
  protocol::ForEachMessage(packet, [this](Message kind, WireReader& body) { Handle(kind, body); });
}

void NetworkClient::Handle(Message kind, WireReader& body) {
  if (State() == ConnectionState::starting) {
    if (kind == Message::welcome) OnWelcome(body);
  } else if (kind == Message::pong) {
    // Takes the first number as this client's own clock, as `Transmit` wrote it into the ping:
    // 12.00 then and 12.05 now give 0.05 seconds.
    connection->roundTrip = static_cast<float>(Clock::Now() - body.Read<double>());
    serverTick = body.Read<std::uint32_t>();
  } else if (kind == Message::broadcast) {
    ReceiveBroadcast(*connection, body);
  } else if (kind == Message::spawn) {
    OnSpawn(body);
  } else if (kind == Message::despawn) {
    // Read in a statement of its own, since C++ does not fix the order in which arguments are
    // evaluated, and the id precedes the flag.
    const int objectId = body.Read<int>();
    OnDespawn(objectId, body.Read<bool>());
  } else if (const Ref<NetworkObject> object = Find(body.Read<int>())) {
    // A message for an id that `Find` does not know is dropped silently, such as a pose that comes
    // after the despawn.
    if (kind == Message::call) object->ReceiveCall(body, nullptr);
    if (kind == Message::pose) NetworkTransform::Receive(*object, body, nullptr);
    if (kind != Message::state) return;
    object->ReceiveState(body);
  }
}

void NetworkClient::OnWelcome(WireReader& body) {
  const int clientId = body.Read<int>();
  const auto scene = body.Read<std::string>();
  if (clientId < 0 || (!scene.empty() && !Scenes::Exists(scene))) return Stop();
  connection->clientId = clientId;
  // Has to precede the load, whose callback uses `Send`.
  SetState(ConnectionState::started);
  NetworkDriver::Current().LoadOnlineScene(scene, false, [this] {
    Send(protocol::Make(Message::scenesLoaded), Channel::reliable);
    if (!hosting) connection->ready = true;
    connection->loadedStartScenes(*connection, false);
  });
}

void NetworkClient::OnSpawn(WireReader& body) {
  const int id = body.Read<int>();
  const int ownerId = body.Read<int>();
  const auto placement = body.Read<std::uint32_t>();
  const auto source = body.Read<std::uint32_t>();
  const auto position = body.Read<Vec3>();
  const auto axis = body.Read<Vec3>();
  const Quat rotation = glm::normalize(Quat(body.Read<float>(), axis));
  const bool own = ownerId == connection->clientId;
  if (objects.contains(id)) return;

  // `source` is read in two ways: beside a placement it is half the key of an object already in
  // the scene, otherwise it is a template's id. A host creates nothing here and takes the object
  // that was handed over.
  Ref<NetworkObject> object;
  if (hosting) {
    object = Replicator::Current().TakeHandedOver(id);
  } else if (placement != 0) {
    object = PlacedObjects::Current().Find({source, placement});
  } else if (const Template kind = NetworkObject::TemplateWithId(static_cast<int>(source));
             kind && kind.Prototype().Peek<NetworkObject>()) {
    object =
        (own ? kind.Instantiate(position, rotation) : Network::Retrieve(kind, position, rotation)).Get<NetworkObject>();
  }
  if (!object || object->clientStarted) return;

  // A host shares the object with its server side, so pose, id and owner are left as they are.
  if (!hosting) {
    object->GetObject().SetPose(position, rotation);
    object->Assign(id, ownerId, own ? connection : nullptr);
    if (own) connection->owned.push_back(object);
  }
  // Entered before the start, so that `Find` already knows the object while `StartClient` reads
  // the rest of the message.
  objects[id] = object;
  object->StartClient(body);
}

void NetworkClient::OnDespawn(int objectId, bool gone) {
  // Taken out before `StopClient`, so the id is no longer found while that runs; a repeated
  // despawn ends at the next line.
  const auto entry = objects.extract(objectId);
  if (!entry) return;
  const Ref<NetworkObject>& object = entry.mapped();
  if (object) object->StopClient();
  if (hosting) return;
  std::erase(connection->owned, object);
  if (object && gone) object->GetObject().SetActive(false);
  if (object) object->Release();
}

void NetworkClient::Transmit(bool ticked) {
  // Until the socket reports a connection, the hello waits in the uplink.
  if (hosting || !linked) return;
  if (State() == ConnectionState::started) {
    if (ticked) NetworkTransform::SendMoved();
    if (Clock::Now() >= nextPing) {
      nextPing = Clock::Now() + kPingPeriod;
      Send(protocol::Make(Message::ping, Clock::Now(), connection->roundTrip), Channel::reliable);
    }
  }
  uplink->Transmit(*socket);
  socket->Flush();
}

void NetworkClient::FinishStopping() {
  stopAsked = false;
  SetState(ConnectionState::stopping);
  // The map is emptied before the walk, so nothing that `StopClient` sets off can change what is
  // being iterated.
  for (const auto& [id, object] : std::exchange(objects, {})) {
    if (!object) continue;
    object->StopClient();
    // Objects placed in a scene have a nonzero placement id and stay with it; only those made from
    // templates are destroyed, and on a host not even those.
    if (!hosting && object && object->GetObject().PlacementId() == 0) object->GetObject().Destroy();
  }
  socket.reset();
  uplink.reset();
  SetState(ConnectionState::stopped);
}

}  // namespace df
