#pragma once

#include <optional>
#include <vector>

#include "game/records/layers.h"
#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

namespace df {

class PlayerStats;

/// A box in the world (the object's position and scale) that wakes when a player comes near and sleeps when the last
/// one has gone. It exists only on the server: elsewhere it removes its object.
class SpawnZone : public Component {
 public:
  static void Describe(Type<SpawnZone>& type);

  /// A registry has found this player near.
  void StartSpawning(const Ref<PlayerStats>& player);
  bool NoPlayers() const { return playersNearby.empty(); }

  /// A random walkable point in the zone, if the draw finds one.
  std::optional<Vec3> GetPoint() const;

  /// The walkable point below or at `point`.
  std::optional<Vec3> DetectGround(Vec3 point) const;

 protected:
  /// A second after the start: the time to join a registry.
  virtual void StartLogic() = 0;
  virtual void PlayersNowHere() {}
  virtual void PlayersGone() {}

  std::vector<Ref<PlayerStats>> playersNearby;
  float despawnDistance = 25;  ///< how far beyond its corners a player still counts as near

 private:
  void OnStart() override;
  void Begin();
  Routine CheckCor();
  void StopSpawning(int index);

  bool disableSpawn = false;
  LayerMask mask = LayerMask::Of({Layer::kDefault, Layer::kGround});
  float offset = 0;  // half its diagonal
  Vec3 pos;
  RoutineHandle checkCor;
};

}  // namespace df
