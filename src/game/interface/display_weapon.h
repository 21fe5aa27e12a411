#pragma once

#include "platform/scene/component.h"

namespace df {

class ItemInfo;
class Label;

/// The name of the item in hands, for a moment, and its ammunition.
class DisplayWeapon final : public Component {
 public:
  static void Describe(Type<DisplayWeapon>& type);

  void Show(const ItemInfo& item);
  void Hide();

  /// A negative `curAmmo` hides the count.
  void UpdateAmmo(int curAmmo, int maxAmmo);

 private:
  Routine FadeName();

  Ref<Label> weaponName;
  Ref<Label> weaponAmmo;
  RoutineHandle fading;
};

}  // namespace df
