#pragma once

#include <vector>

#include "game/building/building_base.h"
#include "platform/audio/sound.h"
#include "platform/scene/layer_mask.h"

namespace df {

class Collider;
class Creature;
class Damage;

/// A trap of steel jaws, closed when it is placed. A player sets it; the first thing of its trigger layers that steps
/// in closes it: a player is stabbed and held, an enemy stabbed and stopped. Setting it again lets the catch go.
/// Save layout: bool 0 open.
class BuildingBearTrap final : public BuildingBase {
  using Self = BuildingBearTrap;

 public:
  static void Describe(Type<BuildingBearTrap>& type);

  Command<int> CmdOpenTrap{this, &Self::OnCmdOpenTrap, Sender::anyone};

  std::vector<BuildingAction> GetActions() override;

  bool IsOpen() const { return Flag(0); }
  /// The hit box caught last, until the trap lets it go. Server only.
  const Ref<Damage>& Caught() const { return dmg; }

 private:
  void OnIntsUpdated(ListOperation, int, int, int, bool) override {}
  void OnBoolsUpdated(ListOperation op, int index, bool oldValue, bool newValue, bool asServer) override;
  void OnVector3Updated(ListOperation, int, Vec3, Vec3, bool) override {}
  void OnStringUpdated(ListOperation, int, const std::string&, const std::string&, bool) override {}
  void SpecificInit() override;
  void InitSaves() override;
  void SpecificStart() override;
  void SpecificLoad() override {}
  void OnDestroySpecific() override {}
  void FixedUpdate() override;

  void OnCmdOpenTrap(Connection& sender, int netId);
  Routine OpenTrap(int connId, int netId);
  void SetBearTrap(bool open);
  void Release();

  /// From the trigger relays.
  void OnTrapEnter(Collider& other);
  void OnTrapStay(Collider& other);

  Ref<Object> opened;
  Ref<Object> closed;
  std::vector<Ref<Collider>> openedCols;
  std::vector<Ref<Collider>> closedCols;
  std::vector<Ref<Collider>> triggers;
  LayerMask triggerLayers;
  Ref<Damage> dmg;
  float openTime = 3;
  LibrarySound snapSound;  ///< heard on clients when the jaws shut

  /// Let go by the last set; not caught again until it has stepped out.
  Ref<Creature> released;
  bool releasedInside = false;
};

}  // namespace df
