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
  /// In metres a second, for every ladder.
  static inline PeerLocal<float> minClambSpeed{0.1f};
  static inline PeerLocal<float> maxClambSpeed{1.5f};

  /// How much slower than walking one moves sideways on a ladder.
  static inline PeerLocal<float> reduceSpeedMultiplier{3};

  static void Describe(Type<Ladder>& type) {
    type.Field("checkZone", &Ladder::checkZone);
    type.Field("offset", &Ladder::offset);
  }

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
  float offset = 0.1f;  ///< how far beyond its zone one may stray before he is let go
  Vec3 pos;
};

}  // namespace df
