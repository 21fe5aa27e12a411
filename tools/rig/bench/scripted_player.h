#pragma once

#include <deque>
#include <map>
#include <memory>

#include "platform/net/transport.h"
#include "rig/map_stage.h"

namespace df {

/// A client that speaks the protocol without running the game, so that one process can be hundreds of them. It wakes,
/// roams a site on the navigation mesh, picks up what it passes, and fires a burst now and then. When it dies it waits
/// out the countdown, asks to respawn, confirms the move and wakes again, with the commands that a client sends.
class ScriptedPlayer {
 public:
  static constexpr std::uint32_t kTicksPerSecond = 30;

  /// What all of them have been through, in this process.
  static inline struct {
    int deaths;
    int wakesAfterDeath;
  } totals{};

  /// The ground that they walk on: the map's navigation mesh, on the current peer, before the first of them joins.
  static void LayGround();

  ScriptedPlayer(int number, Transport& transport, std::uint16_t port, MapPlaces::Site site);

  /// One network tick.
  void Tick();

  /// Kills itself, as the respawn button on the pause screen does. Only while awake.
  void Die();

  /// Between a death and the wake-up after it.
  bool Dead() const { return respawnAt > wokeAt; }

 private:
  void Receive(ByteView packet);
  void OnSpawn(WireReader& body);
  void OnCall(WireReader& body);
  void Play();
  void Walk();
  void ChooseGoal();
  void SendPose(Vec3 aim);

  template <class Kind, class... Args>
  void Command(std::uint32_t number, const Args&... arguments);

  int number;
  MapPlaces::Site site;
  std::unique_ptr<Socket> socket;
  WireWriter reliable;
  int link = -1;
  int clientId = -1;
  int objectId = -1;
  std::uint32_t age = 0;  // ticks since its player was spawned
  bool awake = false;
  std::uint32_t wokeAt = 0;
  std::uint32_t respawnAt = 0;  // the tick to ask for a respawn, once dead
  std::uint32_t wakeAt = 0;     // the tick to wake up, once respawned
  Vec3 position;
  Vec3 heading = kForward;
  std::deque<Vec3> way;
  std::map<int, Vec3> items;  // those in sight, by object id
  int wantedItem = -1;
};

}  // namespace df
