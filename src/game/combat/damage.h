#pragma once

#include "game/records/damage_kinds.h"
#include "platform/scene/scene_event.h"

namespace df {

class Creature;
class PlayerLies;
class PlayerStats;
struct ItemBase;

/// A hit box: the collider beside it can be hurt. It adds its body part to each hit and passes that on to the
/// `Creature` above it, which it finds by itself. On a thing without health it raises `events` instead.
class Damage final : public Component {
 public:
  using BodyPart = df::BodyPart;

  static void Describe(Type<Damage>& type);

  // On the server.

  void TakeDamage(int dmg, DamageType damageType) const;
  void TakeDamage(const ItemBase* item, bool inThrowing) const;
  void InstaKill(const ItemBase* item) const;

  BodyPart bodyPart = BodyPart::Head;

  /// Whose it is, and the same again by what that is. Any creature but a player or a lying body is an enemy.
  Ref<Creature> creature;
  Ref<PlayerStats> PS;
  Ref<Creature> ES;
  Ref<PlayerLies> PL;
  bool isPlayer = false;
  bool isEnemy = false;
  bool isPlayerLies = false;

 private:
  void OnWake() override;

  SceneEvent events;
};

}  // namespace df
