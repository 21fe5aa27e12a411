#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace df {

class Animator;
class MeshRenderer;
class PlayerAttack;

/// The loose parts of a belt-fed weapon in hands: its box, the cartridges that show on it, and the spent links that
/// collect until they fall. Each animator has one state. A cartridge is two renderers, its case and its bullet.
class WeaponAnims final : public Component {
 public:
  static void Describe(Type<WeaponAnims>& type);

  void Init(int startBulletsCount);
  void Fire();
  void Reload(int newCount) { bulletsAfterReloadCount = newCount; }
  void ReloadEmptyEject();
  void ReloadBulletsEject();
  void SetBox(bool shown) const { box->SetActive(shown); }

  /// Halts the spent links after they have moved on by one.
  void Stop() const;

  Ref<Object> dropBoxTr;  ///< what falls out is turned as this is

 private:
  using Renderers = std::vector<Ref<MeshRenderer>>;

  void OnWake() override;
  void OnEnable() override;
  void EjectEmpties(int count);
  void ShowOnWeapon(int count) const;
  int MaxCartridjesCount() const { return static_cast<int>(cartridjes.size()) / 2; }

  Ref<PlayerAttack> PA;
  Ref<Animator> emptyCartridjesMove;
  Ref<Animator> emptyCartridjesEject;
  Ref<Animator> cartridjesEject;
  Ref<Object> cartridjesOnWepTr;
  Ref<Object> box;
  float refillDelay = 3;  // seconds from the last cartridges falling out to the new ones showing

  Renderers emptyCartridjes;
  Renderers cartridjes;
  Renderers cartridjesOnWep;
  int curBulletsCount = 0;
  int curEmptyCount = 0;
  int bulletsAfterReloadCount = 0;
};

/// Beside the animator that moves the spent links.
class StopAnimEvent final : public Component {
 public:
  static void Describe(Type<StopAnimEvent>& type);

 private:
  void Stop() { WA->Stop(); }

  Ref<WeaponAnims> WA;
};

}  // namespace df
