/*
 * Runs whole games on a test bed: it starts servers, hosts and clients, brings their players into
 * the scene, and works those players through their screens. Each peer gets its own user folder and
 * start-up objects before its network starts. Joining needs a server that was started by `Serve`,
 * while a host is its own. Waiting is done by running the bed until a condition holds, and a wait
 * that fails throws with the first error the bed has collected.
 */
#include "gamebed/game_bed.h"

#include "game/player/player_sync_vars.h"
#include "game/services/additional_downloads.h"
#include "game/services/start_scene.h"
#include "game/session/network_manager_custom.h"
#include "game/world/enemies/enemies_spawn_zone.h"
#include "game/world/land/main_surface.h"
#include "platform/movement/camera_controller.h"
#include "platform/movement/walker.h"
#include "platform/navigation/nav_builder.h"
#include "platform/net/network.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/storage/user_folder.h"
#include "platform/ui/screen_graph.h"

namespace df {
namespace {

constexpr double kPatience = 60;

/// The client's template that runs the start-up chain and then opens the menu.
constexpr std::string_view kLaunchTemplate = "services/launch";

constexpr const char* kMapMesh = "navmesh-surface";
constexpr const char* kRangeMesh = "range-navmesh";

// The ground's top is at height 0 and reaches 64 units each way from the origin. It is on layer
// 10, one of those that `Place` looks for, and the surface names the mesh that `BakeRange` makes.
constexpr const char* kRangeScene = R"({"objects": [
  {"name": "Ground", "layer": 10, "tag": "Grass", "components": {"BoxCollider": {"center": [0, -1, 0], "size": [128, 2, 128]}}},
  {"name": "Surface", "components": {"NavSurface": {"bakedFile": "range-navmesh"}, "MainSurface": {}}},
  {"name": "Spawn", "position": [0, 0, -10], "components": {"PlayerSpawns": {"spawns": ["."]}}}
]})";

std::string BakeRange() {
  // The same box as the scene's ground, but given by half its size: 64 here is 128 there. Change
  // both together, or the mesh no longer fits the ground.
  const NavSources ground{{Primitive::Box({0, -1, 0}, {}, {64, 1, 64})}};
  NavData mesh;
  // The four tiles that meet at the origin. `value` throws if one of them cannot be built.
  for (const IVec2& place : {IVec2(-1, -1), IVec2(0, -1), IVec2(-1, 0), IVec2(0, 0)}) {
    mesh.tiles.push_back(NavBuilder::Build(ground, place, NavBuilder::kMediumCell).value());
  }
  return mesh.Encode();
}

void Await(TestBed& bed, const std::string& what, const std::function<bool()>& done) {
  if (bed.RunUntil(done, kPatience)) return;
  const std::vector<std::string> errors = bed.TakeErrors();
  throw std::runtime_error("Waited in vain for " + what + (errors.empty() ? "" : ". First error: " + errors.front()));
}

}  // namespace

Ref<PlayerControlClient> BedPlayer::OnClient() const {
  // Null until the connection has its first object, which is taken to be the player.
  const Ref<Connection> connection = peer.Do([] { return Network::Client().LocalConnection(); });
  return connection && connection->FirstObject() ? connection->FirstObject()->Get<PlayerControlClient>() : nullptr;
}

Ref<PlayerControlClient> BedPlayer::SeenBy(BedPeer& other) const {
  const Ref<PlayerControlClient> own = OnClient();
  // Copies of one object share its network id, so the id from the owner's side finds the copy on
  // the other peer.
  const Ref<NetworkObject> copy = own ? other.Do([&] { return NetworkObject::Find(own->ObjectId()); }) : nullptr;
  return copy ? copy->Get<PlayerControlClient>() : nullptr;
}

std::string BedPlayer::State() const { return peer.Do(ScreenGraph::Current); }

void BedPlayer::WaitFor(const std::string& state) {
  Await(bed, peer.Name() + " to be in the state " + state, [&] { return State() == state; });
}

void BedPlayer::WakeUp() {
  bed.Run(0.5);
  screen.Tap("WakeUp");
  WaitFor("Play");
}

void BedPlayer::Respawn() {
  screen.Tap("WatchAd");
  // The button for respawning is tapped only once the synchronised flag says that the
  // advertisement is over.
  Await(bed, "the advertisement to end", [this] { return !*OnClient()->Get<PlayerSyncVars>()->needWatchAd; });
  bed.Run(0.5);
  screen.Tap("Respawn");
  WaitFor("Asleep");
  WakeUp();
}

void BedPlayer::Say(const std::string& line) {
  screen.Tap("OpenChat");
  bed.Run(0.3);
  screen.Type("ChatField", line);
  // These buttons may be absent, so each is tapped only if it shows.
  if (screen.Shows("SendChat")) screen.Tap("SendChat");
  if (screen.Shows("CloseChat")) screen.Tap("CloseChat");
  bed.Run(0.4);
}

void BedPlayer::Place(Vec3 position, float yaw) {
  const Peer::Scope scope = peer.Enter();
  PlayerControlClient& player = *OnClient();
  const bool paused = player.walker->IsPaused();
  // Keeps the walker from moving the player while the bed runs and the ground is still awaited.
  // The former state comes back at the end.
  player.walker->SetPaused(true);
  player.GetObject().SetPose(position, {});
  player.cameraController->SetRotation(0, yaw);
  std::optional<RayHit> ground;
  Await(bed, "ground to stand on", [&] {
    // Starting half a unit up finds the ground even when `position` lies on it or slightly
    // beneath.
    ground =
        Physics::Raycast(position + kUp * 0.5f, kDown, Physics::kFar, QueryFilter::Solids(LayerMask::Of({0, 10, 17})));
    return ground.has_value();
  });
  player.GetObject().SetPosition(ground->point);
  player.walker->SetPaused(paused);
  bed.Run(1);
}

void BedPlayer::LookAt(Vec3 point) {
  Own<PlayerControlClient>([point](PlayerControlClient& player) {
    // The direction is turned into the player's own frame, as the camera's angles are relative to
    // it. `DeltaAngle` makes a pitch of 350 degrees into -10.
    const Vec3 angles = ToEuler(Inverse(player.Rotation()) * LookRotation(point - player.cameraT->Position()));
    player.cameraController->SetRotation(DeltaAngle(0, angles.x), angles.y);
  });
  bed.Run(0.4);
}

GameBed::GameBed(TestBed& bed, std::string scene) : bed(bed), scene(std::move(scene)), overlay(bed.Folder().Path()) {
  // `this->` matters: the parameter of the same name has been moved from.
  if (this->scene != kRange) return;
  bed.Folder().Write("scenes/Range.json", kRangeScene);
  bed.Folder().Write(kRangeMesh, BakeRange());
}

BedPeer& GameBed::Serve(BedPeer& peer) {
  const Peer::Scope scope = peer.Enter();
  UserFolder::Open(FolderOf(peer.Name()));
  StartScene::Launch(StartScene::Role::dedicatedServer, settings);
  bed.Step();
  Network::Settings().onlineScene = scene;
  // Spawning is paused only on the real map, and only if the test did not ask for zombies.
  EnemiesSpawnZone::pause = scene == kMap && !zombies;
  Await(bed, "the server to load the map", [] { return *MainSurface::surfaceLoaded; });
  // `Join` passes this peer to its players, so it must come after `Serve`.
  return *(server = &peer);
}

void GameBed::LaunchClient(BedPeer& peer) {
  // A peer that joins again has its manager already and skips the set-up. Otherwise the start
  // scene's client objects are created one by one, without the template that would open the menu.
  if (!NetworkManagerCustom::Instance) {
    UserFolder::Open(FolderOf(peer.Name()));
    GameSettings::Current = settings;
    const Json start = Content::ReadJson("scenes/Start.json");
    for (const Json& name :
         start.At("objects").AsArray().at(0).At("components").At("StartScene").At("clientObjects").AsArray()) {
      if (name.AsString() != kLaunchTemplate) Template(name.AsString()).Instantiate();
    }
    // Lets the new objects start, as the manager is used right after.
    bed.Step();
  }
  NetworkManagerCustom::Instance->playerName = peer.Name();
  ScreenGraph::Send("JoinServer");
}

void GameBed::Connect(BedPeer& peer) {
  const Peer::Scope scope = peer.Enter();
  LaunchClient(peer);
  NetworkManagerCustom::isHost = false;
  Network::Client().Start();
}

BedPlayer GameBed::Join(BedPeer& peer) {
  Connect(peer);
  BedPlayer player(bed, peer, *server);
  player.WaitFor("Asleep");
  return player;
}

BedPlayer GameBed::Host(BedPeer& peer) {
  const Peer::Scope scope = peer.Enter();
  LaunchClient(peer);
  const char* mesh = scene == kRange ? kRangeMesh : kMapMesh;
  // The host runs the server as well, so the mesh is put in place before the network starts.
  AdditionalDownloads::russiaNBData = NavData::Decode(Content::Read(mesh), mesh);
  NetworkManagerCustom::isHost = true;
  EnemiesSpawnZone::pause = scene == kMap && !zombies;
  NetworkSettings& network = Network::Settings();
  network.onlineScene = scene;
  network.maxClients = 1;
  network.port = 0;
  Network::Server().Start();
  Network::Client().Start();
  // The same peer serves as client and as server. The member `server` is left as it was.
  BedPlayer player(bed, peer, peer);
  player.WaitFor("Asleep");
  return player;
}

void GameBed::Leave(BedPeer& peer) {
  const Peer::Scope scope = peer.Enter();
  // Both are stopped, so a host and a plain client leave by the same path.
  Network::Client().Stop();
  Network::Server().Stop();
  Await(bed, "the menu's scene", [] { return Scenes::IsLoaded(Network::Settings().offlineScene); });
  bed.Run(0.5);
}

void GameBed::Quit(BedPeer& peer) {
  peer.Do(StartScene::Quit);
  // Cleared before the peer is removed, so the pointer does not outlive it.
  if (server == &peer) server = nullptr;
  bed.RemovePeer(peer);
}

}  // namespace df
