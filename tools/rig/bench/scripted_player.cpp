/*
 * Plays one bot over a raw socket, with no game objects of its own. Each Tick drains the socket
 * first, so that spawns, deaths and teleports from the server are in place before Play acts on
 * them, then sends what was queued. Calls and handshake messages gather in one reliable buffer
 * that goes out at the end of the tick, while poses leave at once on the unreliable channel.
 * Timing after the spawn runs on a tick counter: deaths and respawns set future tick numbers that
 * Play compares with it.
 */
#include "rig/bench/scripted_player.h"

#include "game/combat/player_attack.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_animations.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/create_player_message.h"
#include "platform/core/content.h"
#include "platform/core/random.h"
#include "platform/navigation/nav_data.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/net/network.h"
#include "platform/net/network_transform.h"

namespace df {
namespace {

using protocol::Message;

// The numbers of the calls that it makes, each within its component.
constexpr std::uint32_t kCmdSpawn = 0;
constexpr std::uint32_t kTargetDeath = 4;
constexpr std::uint32_t kCmdDie = 6;
constexpr std::uint32_t kCmdRespawn = 7;
constexpr std::uint32_t kCmdTeleported = 8;
constexpr std::uint32_t kTargetRespawn = 10;
// Equal to kCmdSpawn without a clash, since that one goes to PlayerStats and this one to
// PlayerControlClient.
constexpr std::uint32_t kSyncMoveVar = 0;
constexpr std::uint32_t kCmdInteractRequest = 2;
constexpr std::uint32_t kCmdTakeInHands = 24;
constexpr std::uint32_t kCmdWannaShot = 3;
constexpr std::uint32_t kCmdWannaStopShot = 5;

constexpr int kFirstWeaponButton = 2;
constexpr std::uint32_t kTicksPerSecond = ScriptedPlayer::kTicksPerSecond;
constexpr std::uint32_t kTicksBetweenBursts = 10 * kTicksPerSecond;
constexpr std::uint32_t kBurstTicks = 10;
constexpr std::uint32_t kSleepTicks = 2 * kTicksPerSecond;  // on the sleeping screen before waking
// A client gets its movement back only once its player has stood up.
constexpr auto kStandUpTicks = static_cast<std::uint32_t>(PlayerAnimations::kStandUpTime * kTicksPerSecond);
constexpr float kSpeed = 3;
const Vec3 kEyes{0, 1.665f, 0};

template <class Kind>
std::uint32_t IndexOnPlayer() {
  // Worked out once for each Kind, from the order of the components in the player template's tree.
  // Both ends must count them alike, as a call names its component only by this index.
  static const auto index = [] {
    const auto all = Template("player/player").Prototype().GetAllInTree<NetworkComponent>();
    return std::ranges::find_if(all, [](const auto& component) { return bool(component.template As<Kind>()); }) -
           all.begin();
  }();
  return static_cast<std::uint32_t>(index);
}

}  // namespace

void ScriptedPlayer::LayGround() {
  NavSurface& surface = Object::Create("Surface").Add<NavSurface>();
  surface.data = NavData::Decode(Content::Read("navmesh-surface"), "navmesh-surface");
  surface.AddData();
}

ScriptedPlayer::ScriptedPlayer(int number, Transport& transport, std::uint16_t port, MapPlaces::Site site)
    : number(number), site(std::move(site)), socket(transport.Connect("127.0.0.1", port)) {
  // There is no link yet, so the greeting waits in the buffer until a Tick finds one.
  reliable.Block(protocol::Make(Message::hello, protocol::Fingerprint()));
}

template <class Kind, class... Args>
void ScriptedPlayer::Command(std::uint32_t call, const Args&... arguments) {
  reliable.Block(protocol::Make(Message::call, objectId, IndexOnPlayer<Kind>(), call, arguments...));
}

void ScriptedPlayer::Tick() {
  while (const std::optional<Socket::Notice> notice = socket->Poll()) {
    link = notice->kind == Socket::Notice::Kind::disconnected ? -1 : notice->link;
    Receive(notice->packet);
  }
  // Without a link the player's clock stands still and queued messages stay in the buffer.
  if (link < 0) return;
  if (objectId >= 0) Play();
  if (!reliable.bytes.empty()) socket->Send(link, Channel::reliable, std::exchange(reliable.bytes, {}));
  socket->Flush();
}

void ScriptedPlayer::Receive(ByteView packet) {
  protocol::ForEachMessage(packet, [this](Message kind, WireReader& body) {
    if (kind == Message::spawn) OnSpawn(body);
    if (kind == Message::despawn) items.erase(body.Read<int>());
    if (kind == Message::call) OnCall(body);
    if (kind != Message::welcome) return;
    clientId = body.Read<int>();
    const std::string name = fmt::format("Bot {}", number);
    reliable.Block(protocol::Make(Message::broadcast, protocol::BroadcastKey(typeid(CreatePlayerMessage)),
                                  CreatePlayerMessage{.playerName = name, .playerId = name}));
    reliable.Block(protocol::Make(Message::scenesLoaded));
  });
}

void ScriptedPlayer::OnSpawn(WireReader& body) {
  const int id = body.Read<int>();
  const int ownerId = body.Read<int>();
  const bool placed = body.Read<std::uint32_t>() != 0;
  const auto source = static_cast<int>(body.Read<std::uint32_t>());
  // Noted before the ownership test, because items matter whoever owns them. The position is read
  // only here, as the next field of the body.
  if (!placed && NetworkObject::TemplateWithId(source).Name() == "items/base") items[id] = body.Read<Vec3>();
  if (ownerId != clientId || objectId >= 0) return;
  objectId = id;
  position = Navigation::SamplePosition(site.position, site.radius).value();
  Command<PlayerStats>(kCmdSpawn);
  Command<PlayerControlClient>(kSyncMoveVar, 0.f, 0.65f);
  awake = true;
}

void ScriptedPlayer::OnCall(WireReader& body) {
  const int id = body.Read<int>();
  const auto component = body.Read<std::uint32_t>();
  const auto call = body.Read<std::uint32_t>();
  if (id != objectId || component != IndexOnPlayer<PlayerStats>()) return;
  if (call == kTargetDeath) {
    awake = false;
    way.clear();
    ++totals.deaths;
    // The server's countdown is in seconds, with one added: 5 gives (5 + 1) * 30 = 180 ticks from
    // now.
    respawnAt = age + static_cast<std::uint32_t>(body.Read<int>() + 1) * kTicksPerSecond;
  }
  if (call == kTargetRespawn) {
    // confirmed before and after the move, as the client's own teleport does
    Command<PlayerStats>(kCmdTeleported, position, false);
    position = body.Read<Vec3>();
    way.clear();
    Command<PlayerStats>(kCmdTeleported, position, true);
    wakeAt = age + kSleepTicks;
  }
}

void ScriptedPlayer::Die() {
  // Only queues the request; the player stays awake until the server's kTargetDeath comes back.
  if (awake && objectId >= 0) Command<PlayerStats>(kCmdDie);
}

void ScriptedPlayer::Play() {
  ++age;
  // An exact match works because age grows by one per call, so each deadline is met once.
  // Deadlines still at 0 never match, since age is already 1 at the first comparison.
  if (age == respawnAt) Command<PlayerStats>(kCmdRespawn);
  if (age == wakeAt) {
    ++totals.wakesAfterDeath;
    Command<PlayerStats>(kCmdSpawn);
    awake = true;
    wokeAt = age;
  }
  if (!awake || age < wokeAt + kStandUpTicks) return SendPose(heading);
  // 180 ticks after waking. This must not fall before the end of standing up, or the return above
  // would skip the one tick that matches.
  if (age == wokeAt + 6 * kTicksPerSecond) Command<PlayerInventory>(kCmdTakeInHands, kFirstWeaponButton);
  Walk();

  const auto item = items.find(wantedItem);
  const bool reaching = item != items.end() && Distance(item->second, position) < 2;
  const Vec3 aim = reaching ? Normalized(item->second - position - kEyes) : heading;
  SendPose(aim);
  if (reaching && age % 5 == 0) Command<PlayerInventory>(kCmdInteractRequest);

  // The number shifts each player within the 300-tick cycle, so that bursts don't all coincide.
  // Player 2 is shifted by 74 and starts one at age 226; it shoots in phases 0 to 9 and stops in
  // phase 10.
  const std::uint32_t phase = (age + 37 * number) % kTicksBetweenBursts;
  if (phase < kBurstTicks) Command<PlayerAttack>(kCmdWannaShot, PreciseTick(), position + kEyes, aim);
  if (phase == kBurstTicks) Command<PlayerAttack>(kCmdWannaStopShot);
}

void ScriptedPlayer::Walk() {
  // A tick that picks a goal doesn't move; walking starts on the next one.
  if (way.empty()) return ChooseGoal();
  // A corner straight above or below, or already reached, gives no flat direction, so the old
  // heading stays.
  if (const Vec3 ahead = Normalized(ProjectOnPlane(way.front() - position, kUp)); ahead != Vec3()) heading = ahead;
  position = MoveTowards(position, way.front(), kSpeed * Network::kTickSeconds);
  // MoveTowards lands exactly on a corner within reach, so plain equality is enough.
  if (position == way.front()) way.pop_front();
}

void ScriptedPlayer::ChooseGoal() {
  const Vec2 offset = PeerRandom().InUnitCircle() * site.radius;
  Vec3 goal = site.position + Vec3(offset.x, 0, offset.y);
  wantedItem = -1;
  // One time in three, when items are known, the goal is an item instead of a random point of the
  // site.
  if (!items.empty() && RandomInt(0, 2) == 0) {
    std::tie(wantedItem, goal) = *std::next(items.begin(), RandomInt(0, static_cast<int>(items.size())));
  }
  // A goal with no mesh within 20 falls back to the player's own position, and a later Walk
  // chooses again.
  const NavPath path = Navigation::CalculatePath(position, Navigation::SamplePosition(goal, 20).value_or(position));
  way.assign(path.corners.begin(), path.corners.end());
}

void ScriptedPlayer::SendPose(Vec3 aim) {
  const Vec3 view = ToEuler(LookRotation(aim));
  WireWriter packet;
  packet.Block(NetworkTransform::PoseMessage(objectId, IndexOnPlayer<NetworkTransform>(), age,
                                             {position, {}, {view.y, view.y, view.x}}, true, 0));
  // A lost pose needs no resending, as the next tick brings a newer one.
  socket->Send(link, Channel::unreliable, packet.bytes);
}

}  // namespace df
