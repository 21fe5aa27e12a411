#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/building/building_base.h"

namespace df {

class Collider;
class DamageZone;
class ParticleSystem;

/// What the wooden wall and the wood spears share: parts set one by one, whole stages worked through with a tool that
/// wears, and a last step with rope that gives the builder a reward, swaps the site's collider for the finished one and
/// turns on a damage zone that the server alone runs.
///
/// Health comes in steps: a third of `maxHealth` is shared out over the parts, and the last step adds the rest.
class BuildingStaged : public BuildingBase {
 public:
  static void Describe(Type<BuildingStaged>& type) { type.Base<BuildingBase>(); }

  using BuildingBase::SetBuilded;

 protected:
  /// One stage that a single command carries through, unit by unit, re-testing the tool before each.
  struct Stage {
    const std::vector<const ItemBase*>* tools = nullptr;  ///< in order of preference
    float timePerUnit = 0;
    int wear = 0;
    int target = 0;                           ///< the slot that counts the units done
    int total = 0;                            ///< the units of the stage
    int flag = 0;                             ///< set when `target` reaches `total`
    std::vector<std::pair<int, int>> change;  ///< slot and step of each unit
    int health = 0;                           ///< added by each unit
  };

  /// Computes the health steps for this many parts, of which each adds its share twice over the stages.
  void ComputeHealth(int parts, int& healthPerPart);

  /// The zone's triggers: on the server on only when built; elsewhere gone, with their relays.
  void SetUpTriggers();
  void EnableTriggers();
  void DisableZone();

  /// A destroyed building hurts nobody from then on, though its object may stay a moment for its effects.
  void OnMyDestroy() override;

  // The staged types keep all their state in int and bool slots, react to the ints alone and load nothing extra.
  void OnBoolsUpdated(ListOperation, int, bool, bool, bool) override {}
  void OnVector3Updated(ListOperation, int, Vec3, Vec3, bool) override {}
  void OnStringUpdated(ListOperation, int, const std::string&, const std::string&, bool) override {}
  void SpecificLoad() override {}
  void OnDestroySpecific() override { DisableZone(); }

  static std::string Label(const std::string& key);
  /// The entries for sharpening `units` parts, with each knife and each axe.
  void AddSharpenEntries(std::vector<BuildingAction>& into, int units, const std::function<void(int)>& knife,
                         const std::function<void(int)>& axe) const;

  /// Puts one part in from the player's hands: its slot, the flag set when the slot reaches `total`.
  Routine PutPart(int connId, int netId, const ItemBase* kind, int slot, int total, int flag, int healthStep);
  Routine RepeatStage(int connId, int netId, Stage stage);
  /// Sharpening with a knife or an axe: each unit takes a part from the `from` count into the `sharped` one, and
  /// `allSharped` is set once `sharped` reaches `total`.
  Routine Sharpen(int connId, int netId, bool axe, int from, int sharped, int total, int allSharped);
  Routine BuildIt(int connId, int netId);

  /// The finished look: the final model in place of the site.
  void ShowFinished();

  /// Whether every stage before the last step is done.
  virtual bool AllDone() const = 0;
  /// The last step's command, for the type's `CmdBuildIt`, and what every peer does for its `RpcBuildedRightNow`.
  void OnCmdBuildIt(Connection& sender, int netId);
  void OnRpcBuildedRightNow();

  /// The last step's changes of the type's slots, done before the common ones.
  virtual void ClearFinishedSlots() = 0;
  virtual void AnnounceBuilded() = 0;
  virtual void SetBuilded() = 0;

  void PlayBuildFX();

  /// A row of stage objects. The first shows its first `count` entries, the last its last ones, of `total`; a count
  /// above `total` leaves the row as it is.
  static void ShowFirst(const std::vector<Ref<Object>>& row, int count, int total);
  static void ShowLast(const std::vector<Ref<Object>>& row, int count, int total);
  static void HideAll(const std::vector<Ref<Object>>& row);

  std::vector<Ref<Collider>> triggers;
  Ref<DamageZone> damageZone;
  const ItemBase* markupItem = nullptr;
  std::vector<const ItemBase*> knifes;
  int knifesDamage = 10;
  float sharpTimePerLogKnife = 4;
  std::vector<const ItemBase*> axes;
  int axesDamage = 1;
  float sharpTimePerLogAxe = 2;
  const ItemBase* rope = nullptr;
  int ropesCount = 2;
  float finalBuildTime = 5;
  Ref<Object> markup;
  Ref<Object> finalMesh;
  Ref<ParticleSystem> buildFX;
  Ref<Collider> buildCollider;
  Ref<Collider> buildedCollider;
  int finalBuildHealth = 0;
  int ropesSlot = 0;  ///< where the ropes used are counted
};

}  // namespace df
