/*
 * Input is polled each frame and turned straight into animator calls, with pointer presses and
 * releases going through SetFiring.
 */
#include "game/combat/animation/test_anims.h"

#include "game/combat/animation/clip_events.h"
#include "platform/animation/animator.h"
#include "platform/core/random.h"
#include "platform/input/input.h"

namespace df {

REGISTER_COMPONENT(TestAnims);

void TestAnims::Update() {
  if (Input::PointerDown()) SetFiring(true);
  if (Input::PointerUp()) SetFiring(false);
  for (std::size_t i = 0; i < states.size(); ++i) {
    // Keys count from one: "1" plays states[0], by default "Rifle", and "6" plays "Pistol".
    if (Input::KeyDown(std::to_string(i + 1))) Get<Animator>()->Play(states[i]);
  }
}

void TestAnims::SetFiring(bool on) const {
  // WeaponFX::Play() returns early while isEnable is false, so clips that keep running after the
  // release show no more effects.
  for (const Ref<WeaponFX>& effect : GetObject().GetAll<WeaponFX>()) effect->isEnable = on;
  Animator& animator = *Get<Animator>();
  animator.SetBool("Spray", on);
  if (!on) return;
  animator.SetInt("PistolShotAnim", RandomInt(0, 3));
  animator.SetTrigger("PistolShot");
}

}  // namespace df
