#pragma once

#include "game/combat/throwables/throwable.h"
#include "platform/scene/layer_mask.h"

namespace df {

class Creature;

/// A readied grenade. It hangs where it was spawned until it is thrown or let fall, and that lights its fuse.
class Grenade final : public Throwable {
 public:
  static void Describe(Type<Grenade>& type);

  void Throw(Ref<PlayerSoundsSystem> pss, Ref<PlayerStats> ps, const std::vector<Ref<Collider>>& playerCollides,
             Vec3 vect, Vec3 velocity, bool needRot) override;

  // On the server.
  void LetFall();
  void Explode();

 private:
  void OnDisable() override;
  void LightFuse();
  void ShowBlast(const ItemBase& kind) const;
  void Blast(const ItemBase& kind) const;
  Ref<Damage> Reach(const Creature& target, Vec3 aim, float length) const;

  float explodeDelay = 3;
  LayerMask layermask;  // what the blast is stopped by, and the hit boxes
  bool hasExploded = false;
};

}  // namespace df
