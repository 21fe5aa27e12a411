#pragma once

#include <vector>

#include "game/records/item_kinds.h"
#include "platform/net/network_component.h"

namespace df {

class AttachControlNetwork;
class ItemInfo;
struct ItemBase;

/// The places in the list of numbers that tells what is mounted on the weapon in hands.
namespace AttachIndex {

inline constexpr std::size_t kFlashlight = 0;  ///< 1 when mounted
inline constexpr std::size_t kLaser = 1;       ///< 1 when mounted
inline constexpr std::size_t kOptics = 2;      ///< the `Optics` flag
inline constexpr std::size_t kCount = 4;

}  // namespace AttachIndex

/// Shows the modules of a weapon. It sits on the object that shows the weapon's model, and puts the modules' own models
/// on that model's nodes "Laser", "Light" and "Optic". A dedicated server makes none.
class AttachControl final : public Component {
 public:
  static constexpr int kNoOptics = -1;

  /// Whose nodes the modules go on. Any other kind of item shows none.
  void SetWeapon(const ItemBase* kind);

  /// This one also sets the weapon, and on the server tells the `AttachControlNetwork` above it, if there is one.
  void EnableAttach(const ItemInfo& item);
  void EnableAttach(const std::vector<int>& attaches);

  void SetFlashlight(bool what);
  void SetLaset(bool what);
  void SetOptics(int value);

  // The models, while they are shown.
  Ref<Object> laser;
  Ref<Object> flashlight;
  Ref<Object> optics;

 private:
  void Mount(Ref<Object>& shown, const ItemBase* module, std::string_view node);

  const ItemBase* weapon = nullptr;
  bool laserOn = false;
  bool flashlightOn = false;
  int opticsOn = kNoOptics;
};

/// Carries the modules of a weapon that lies in the world to the `AttachControl` at or below it.
class AttachControlNetwork final : public NetworkComponent {
  using Self = AttachControlNetwork;

 public:
  Replicated<bool> laserOn{this, false, &Self::OnLaserChange};
  Replicated<bool> flashlightOn{this, false, &Self::OnFlashlightChange};
  Replicated<int> opticsOn{this, AttachControl::kNoOptics, &Self::OnOpticsChange};

 private:
  void OnWake() override { ac = GetObject().GetInTree<AttachControl>(); }
  void OnStopNetwork() override { ac->EnableAttach(std::vector<int>()); }

  void OnLaserChange(bool, bool after, bool) { ac->SetLaset(after); }
  void OnFlashlightChange(bool, bool after, bool) { ac->SetFlashlight(after); }
  void OnOpticsChange(int, int after, bool) { ac->SetOptics(after); }

  Ref<AttachControl> ac;
};

}  // namespace df
