#pragma once

#include <deque>
#include <map>
#include <memory>

#include "platform/net/transport.h"
#include "rig/map_stage.h"

namespace df {

/// A client that speaks the protocol without running the game, so that one process can be hundreds of them. It wakes,
/// roams a site on the navigation mesh, picks up what it passes, and fires a burst now and then.
class ScriptedPlayer {
 public:
  ScriptedPlayer(int number, std::uint16_t port, MapPlaces::Site site);

  /// One network tick.
  void Tick();

 private:
  void Receive(ByteView packet);
  void OnSpawn(WireReader& body);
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
  Vec3 position;
  Vec3 heading = kForward;
  std::deque<Vec3> way;
  std::map<int, Vec3> items;  // those in sight, by object id
  int wantedItem = -1;
};

}  // namespace df
