/*
 * Steers the local player on a ladder in place of his Walker. UseLadder takes over and enables the
 * component, Update then climbs each frame, and Exit hands control back and disables it. The
 * component sleeps between uses, and a server without a client destroys it.
 */
#include "game/world/props/ladder.h"

#include "game/inventory/player_inventory.h"
#include "platform/input/controls.h"
#include "platform/movement/walker.h"

namespace df {
REGISTER_COMPONENT(Ladder);

void Ladder::OnWake() { StartLastingRoutine(StartCor()); }

Routine Ladder::StartCor() {
  // Whether this is a server or a client is known only once networking has started.
  do co_await NextFrame();
  while (!NetworkComponent::IsServer() && !NetworkComponent::IsClient());
  BoxCollider& bc = Get<BoxCollider>() ? *Get<BoxCollider>() : GetObject().Add<BoxCollider>();
  bc.SetTrigger(true);
  pos = GetObject().ToWorld(bc.Center()) * Vec3(1, 0, 1);
  NetworkComponent::IsServerOnly() ? Destroy() : SetEnabled(false);
}

void Ladder::UseLadder(PlayerInventory& player) {
  if (inside || !player.IsOwner() || !checkZone->WorldBounds().Contains(player.Position())) return;
  pi = player;
  mover = player.Get<Mover>();
  awc = player.Get<Walker>();
  inside = true;
  awc->SetEnabled(false);
  awc->SetPaused(true);
  SetEnabled(true);
}

void Ladder::Update() {
  if (!inside) return;
  if (!pi || !pi->IsOwner() || !mover->Enabled() || Controls::Held("bJump")) return Exit();
  Climb();
  if (LeftZone()) Exit();
}

void Ladder::Climb() const {
  const Vec3 dir = awc->InputVelocity();
  // Without input he is held still instead of keeping his last velocity.
  if (dir == Vec3()) return mover->SetAbsoluteVelocity({});
  // With the default speeds of 0.1 and 1.5, an input of 0.5 gives 0.5 * 1.4 = 0.7, while 0.05 is
  // raised to 0.1 and 2 is cut to 1.5.
  const float speed = std::clamp(std::abs(dir.z) * (*maxClambSpeed - *minClambSpeed), *minClambSpeed, *maxClambSpeed);
  mover->SetAbsoluteVelocity(Vec3(dir.x, dir.y, 0) / *reduceSpeedMultiplier + kUp * (dir.z > 0 ? -speed : speed));
}

bool Ladder::LeftZone() const {
  const Bounds zone = checkZone->WorldBounds();
  const Vec3 feet = pi->Position();
  return !zone.Contains(feet) && Distance(glm::clamp(feet, zone.min, zone.max), pos) > offset;
}

// One who died on the ladder gets his legs back when he stands up again.
void Ladder::Exit() {
  inside = false;
  // The player may be gone by now, and then there is nothing to give back.
  if (mover && awc) {
    mover->SetAbsoluteVelocity({});
    awc->SetEnabled(mover->Enabled());
    awc->SetPaused(!mover->Enabled());
  }
  pi = nullptr;
  mover = nullptr;
  awc = nullptr;
  SetEnabled(false);
}

}  // namespace df
