#pragma once

#include "platform/scene/component.h"

namespace df {

class BoxCollider;
class Mover;
class PlayerInventory;
class Walker;

/// Takes over the local player's movement while he climbs: input toward the world's -Z goes up and toward +Z down, so
/// a ladder stands with its rungs to the north. He gets off by jumping or by leaving "checkZone".
class Ladder final : public Component {
 public:
  static void Describe(Type<Ladder>& type) { type.Field("checkZone", &Ladder::checkZone); }

  /// Does nothing for a player who stands outside the zone.
  void UseLadder(PlayerInventory& player);

 private:
  void OnWake() override;
  void Update() override;
  Routine StartCor();
  void Climb() const;
  bool LeftZone() const;
  void Exit();

  Ref<Mover> mover;
  Ref<Walker> awc;
  Ref<PlayerInventory> pi;
  bool inside = false;
  Ref<BoxCollider> checkZone;
  Vec3 pos;
};

}  // namespace df
