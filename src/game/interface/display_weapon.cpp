/*
 * Shows the name of the item in hands for a few seconds and its ammunition count beside it. Show
 * first clears both labels through Hide, then starts the routine that fades the name and sets the
 * count. The routine's handle is shared state: through it a new Show or a Hide cuts the running
 * fade short.
 */
#include "game/interface/display_weapon.h"

#include "game/records/item_base.h"
#include "game/records/item_info.h"
#include "platform/ui/label.h"

namespace df {

REGISTER_COMPONENT(DisplayWeapon);

namespace {

constexpr float kNameStayTime = 2;
constexpr float kNameFadeTime = 2;

}  // namespace

void DisplayWeapon::Describe(Type<DisplayWeapon>& type) {
  type.Field("weaponName", &DisplayWeapon::weaponName);
  type.Field("weaponAmmo", &DisplayWeapon::weaponAmmo);
}

void DisplayWeapon::Show(const ItemInfo& item) {
  Hide();
  const ItemBase& kind = *item.itemBase;
  weaponName->SetText(kind.name);
  fading = StartLastingRoutine(FadeName());
  UpdateAmmo(item.curAmmo, kind.maxAmmo);
  // Comes after UpdateAmmo to override its test of the count alone: an item that is neither pistol
  // nor weapon stays without one.
  weaponAmmo->GetObject().SetActive(kind.type == ItemType::pistol ||
                                    (kind.type == ItemType::weapon && item.curAmmo != -1));
}

void DisplayWeapon::Hide() {
  fading.Stop();
  Tweens::Kill(*weaponName);
  weaponName->GetObject().SetActive(false);
  weaponAmmo->GetObject().SetActive(false);
}

void DisplayWeapon::UpdateAmmo(int curAmmo, int maxAmmo) {
  weaponAmmo->GetObject().SetActive(curAmmo >= 0);
  weaponAmmo->SetText(fmt::format("{}/{}", curAmmo, maxAmmo));
}

Routine DisplayWeapon::FadeName() {
  weaponName->SetAlpha(1);
  weaponName->GetObject().SetActive(true);
  co_await Seconds(kNameStayTime);
  weaponName->FadeTo(0, kNameFadeTime);
  co_await Seconds(kNameFadeTime);
  weaponName->GetObject().SetActive(false);
}

}  // namespace df
