#pragma once

#include <string>

#include "driver/screen_driver.h"
#include "game/player/player_control_client.h"
#include "game/records/game_settings.h"
#include "platform/core/content.h"
#include "testbed/test_bed.h"

namespace df {

/// Someone who plays in a `GameBed`. Calls on a component need its peer to be the current one: use `Own` and `Served`.
class BedPlayer {
 public:
  BedPlayer(TestBed& bed, BedPeer& peer, BedPeer& server) : peer(peer), server(server), screen(bed, peer), bed(bed) {}

  /// The player's object on its own client, on the server, and on any peer. Empty when there is none.
  Ref<PlayerControlClient> OnClient() const;
  Ref<PlayerControlClient> OnServer() const { return SeenBy(server); }
  Ref<PlayerControlClient> SeenBy(BedPeer& other) const;

  /// Runs `action(T&)` on one of the player's components, on its own client or on the server.
  template <class T, class Action>
  decltype(auto) Own(Action&& action) const {
    return peer.Do([&]() -> decltype(auto) { return action(*OnClient()->template Get<T>()); });
  }

  template <class T, class Action>
  decltype(auto) Served(Action&& action) const {
    return server.Do([&]() -> decltype(auto) { return action(*OnServer()->template Get<T>()); });
  }

  /// The state of the screen graph: "Asleep", "Play", "Dead" and so on.
  std::string State() const;
  void WaitFor(const std::string& state);

  /// Gets from the sleeping screen to play, as a player does.
  void WakeUp();

  /// Gets from the death screen, once it has counted down, to play.
  void Respawn();
  void Say(const std::string& line);

  // Short cuts for arranging a scene. Each waits until the server knows.

  /// Stands the player on whatever is below `position`, once the map has streamed in there.
  void Place(Vec3 position, float yaw = 0);
  void LookAt(Vec3 point);

  BedPeer& peer;
  BedPeer& server;  ///< the same peer on a host
  ScreenDriver screen;

 private:
  TestBed& bed;
};

/// Runs the real game on the peers of a `TestBed`, going straight into play without the start-up chain and the menus.
/// A peer's data folder goes by its name, so one that is removed and added again finds its saves and its device id.
/// What does not happen in time raises `std::runtime_error`.
class GameBed {
 public:
  static constexpr const char* kMap = "Russia1";

  /// A bare, level 128 m square around the origin with one spawn point at (0, 0, -10). It loads in no time.
  static constexpr const char* kRange = "Range";

  explicit GameBed(TestBed& bed, std::string scene = kMap);

  /// Makes the peer a dedicated server, and waits until it is ready for players.
  BedPeer& Serve(BedPeer& peer);

  /// Each ends on the sleeping screen. The player's nickname is the peer's name. A peer that has left may come again.
  BedPlayer Join(BedPeer& peer);
  BedPlayer Host(BedPeer& peer);

  /// Only begins to join.
  void Connect(BedPeer& peer);

  /// Back to the menu's scene.
  void Leave(BedPeer& peer);

  /// Ends the peer as a signal would.
  void Quit(BedPeer& peer);

  std::filesystem::path FolderOf(const std::string& peerName) const { return bed.Folder().Path() / peerName; }

  /// Whether the map's zones spawn for the next server or host. Most scenes play out better undisturbed.
  bool zombies = false;

  /// What the next peer starts with.
  GameSettings settings = FromJson<GameSettings>(Content::ReadJson("settings.json"), "settings.json");

 private:
  void LaunchClient(BedPeer& peer);

  TestBed& bed;
  std::string scene;
  Content::Overlay overlay;
  BedPeer* server = nullptr;
};

}  // namespace df
