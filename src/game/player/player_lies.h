#pragma once

#include <string>
#include <vector>

#include "game/player/creature.h"
#include "game/records/item_info.h"

namespace df {

class NetworkAnimator;
class RagdollSwitch;
class Skins;

/// The body that a player who leaves alive has lying in the world for a short while. Killing it kills the player, and
/// it drops everything that the player carried.
class PlayerLies final : public Creature {
 public:
  static void Describe(Type<PlayerLies>& type);

  void StartCount(const std::string& id, int startHealth, const std::string& skin, std::vector<ItemInfoPtr> carried);

  /// For when the player has come back.
  void StopCount();

 private:
  static constexpr float LIE_TIME = 10;

  void OnDisable() override;
  void OnSkinChange(const std::string& before, const std::string& after, bool asServer);
  void OnRagdollChange(bool before, bool after, bool asServer);
  Routine CountCor();

  void OwnTakeDamageLogick(BodyPart, DamageType) override {}
  void OwnStunLogick() override {}
  void OwnDeathLogick() override;

  Replicated<std::string> playerSkin{this, "", &PlayerLies::OnSkinChange};
  Replicated<bool> ragdolled{this, false, &PlayerLies::OnRagdollChange};

  Ref<NetworkAnimator> na;
  Ref<RagdollSwitch> rh;
  Ref<Skins> skins;
  std::string playerId;
  std::vector<ItemInfoPtr> items;
  RoutineHandle count;
};

}  // namespace df
