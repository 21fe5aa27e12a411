#pragma once

#include "platform/core/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

namespace df {

class BuildingBase;
class Creature;
class Damage;
struct ItemBase;

/// Something that blows up: a mine, a charge on a trip wire, or an explosive lying in the world. Only the server acts:
/// the blast, damage to those it can reach, the sound, the alarm, and the end of what exploded.
///
///     "ConstrExploding": {"itemBase": "items/land_mine", "layermask": [0, 10, 11, 17, 19, 20], "bb": "."}
class ConstrExploding final : public Component {
 public:
  static void Describe(Type<ConstrExploding>& type);

  /// Goes off a frame later, once for each use of its object. `startHigher` raises the rays by half a metre.
  void Explode(bool startHigher);

  /// What explodes. An item in the world that has none takes its own kind.
  const ItemBase* itemBase = nullptr;
  LayerMask layermask;   ///< what the ground test and the rays meet
  Ref<BuildingBase> bb;  ///< the building that goes with it, if any

 private:
  void OnDisable() override;
  Routine Explosion(bool startHigher);
  const ItemBase* Kind() const;
  const Object& Whole() const;
  void ShowBlast(const ItemBase& kind, Vec3 at) const;
  void Blast(const ItemBase& kind, Vec3 at, bool startHigher) const;
  Ref<Damage> Reach(const Creature& target, Vec3 from, Vec3 aim, float length) const;
  void Remove();

  bool exploded = false;
  RoutineHandle explosion;
};

}  // namespace df
