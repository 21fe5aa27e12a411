/*
 * Cartridges and spent links are counted here and shown by switching renderers, while the
 * animators are driven by speed: 0 holds them, 1 lets them run. Fire() sets the links moving and
 * Stop() halts them after one step, until there are more than can be shown and they are ejected
 * together. In a reload, Reload() has to store the new count before ReloadBulletsEject() takes it.
 */
#include "game/combat/animation/weapon_anims.h"

#include <ranges>

#include "game/combat/player_attack.h"
#include "platform/animation/animator.h"
#include "platform/render/mesh_renderer.h"

namespace df {
namespace {

// Shows the first `count` renderers and hides the rest; zero or less hides them all.
void ShowFirst(auto&& renderers, int count) {
  for (const Ref<MeshRenderer>& renderer : renderers) renderer->SetEnabled(count-- > 0);
}

void Rewind(Animator& animator, float speed) {
  animator.Play(animator.CurrentState().id, 0, 0.f);
  animator.speed = speed;
}

}  // namespace

REGISTER_COMPONENT(WeaponAnims);
REGISTER_COMPONENT(StopAnimEvent);

void WeaponAnims::Describe(Type<WeaponAnims>& type) {
  type.Field("dropBoxTr", &WeaponAnims::dropBoxTr);
  type.Field("emptyCartridjesMove", &WeaponAnims::emptyCartridjesMove);
  type.Field("emptyCartridjesEject", &WeaponAnims::emptyCartridjesEject);
  type.Field("cartridjesEject", &WeaponAnims::cartridjesEject);
  type.Field("cartridjesOnWepTr", &WeaponAnims::cartridjesOnWepTr);
  type.Field("box", &WeaponAnims::box);
  type.Field("refillDelay", &WeaponAnims::refillDelay);
}

void StopAnimEvent::Describe(Type<StopAnimEvent>& type) {
  type.Field("WA", &StopAnimEvent::WA);
  type.Operation("Stop", &StopAnimEvent::Stop);
}

void WeaponAnims::OnWake() {
  PA = GetObject().GetInParents<PlayerAttack>();
  emptyCartridjes = emptyCartridjesEject->GetObject().GetAllInTree<MeshRenderer>();
  cartridjes = cartridjesEject->GetObject().GetAllInTree<MeshRenderer>();
  cartridjesOnWep = cartridjesOnWepTr->GetAllInTree<MeshRenderer>();
}

void WeaponAnims::OnEnable() {
  curEmptyCount = 0;
  for (const Ref<Animator>& animator : {emptyCartridjesMove, emptyCartridjesEject, cartridjesEject})
    Rewind(*animator, 0);
  ShowFirst(emptyCartridjes, 0);
  Init(MaxCartridjesCount());
}

void WeaponAnims::Init(int startBulletsCount) {
  curBulletsCount = startBulletsCount;
  ShowOnWeapon(std::min(startBulletsCount, MaxCartridjesCount()));
  ShowFirst(cartridjes, 0);
}

void WeaponAnims::ShowOnWeapon(int count) const {
  // Counted from the back of the list, two renderers to a cartridge: a count of 3 leaves the last
  // 6 on.
  ShowFirst(std::ranges::subrange(cartridjesOnWep.rbegin(), cartridjesOnWep.rend()), 2 * count);
}

void WeaponAnims::Fire() {
  --curBulletsCount;
  // With 10 link renderers, the first ten shots each move the links on, and the eleventh ejects
  // them and starts the count again from 0.
  if (++curEmptyCount <= std::ssize(emptyCartridjes)) {
    emptyCartridjesMove->speed = 1;
    return;
  }
  EjectEmpties(curEmptyCount);
  if (PA) PA->DropShells();
}

void WeaponAnims::ReloadEmptyEject() { EjectEmpties(curEmptyCount); }

void WeaponAnims::EjectEmpties(int count) {
  ShowFirst(emptyCartridjes, count);
  Rewind(*emptyCartridjesMove, 0);
  Rewind(*emptyCartridjesEject, 1);
  curEmptyCount = 0;
}

void WeaponAnims::ReloadBulletsEject() {
  // The old cartridges pass from the weapon to the falling set: with 3 left, 6 renderers fall and
  // the weapon shows none until the delay ends.
  if (curBulletsCount < MaxCartridjesCount()) {
    ShowFirst(cartridjes, 2 * curBulletsCount);
    ShowOnWeapon(0);
    // The stored count is read when the delay ends, not now, so a Reload() in between changes what
    // appears.
    CallAfter("Refill", refillDelay, [this] { ShowOnWeapon(std::exchange(bulletsAfterReloadCount, 0)); });
  }
  Rewind(*cartridjesEject, 1);
  // Taken now, because the delayed call clears the stored count.
  curBulletsCount = bulletsAfterReloadCount;
}

void WeaponAnims::Stop() const { emptyCartridjesMove->speed = 0; }

}  // namespace df
