/*
 * Once a second on the owner's client, casts a ray upward and lets the snow fall only if it hits
 * nothing solid.
 */
#include "game/player/player_snow.h"

#include "platform/physics/physics.h"
#include "platform/render/graphics.h"
#include "platform/render/particle_system.h"

namespace df {
namespace {

// A roof higher than this above the cast point counts as open sky.
constexpr float kHighestCeiling = 20;

}  // namespace

REGISTER_COMPONENT(PlayerSnow);

void PlayerSnow::Describe(Type<PlayerSnow>& type) {
  type.Field("ps", &PlayerSnow::ps);
  type.Field("layers", &PlayerSnow::layers);
  type.Field("castPoint", &PlayerSnow::castPoint);
}

void PlayerSnow::OnStartClient() {
  if (IsOwner()) CallEvery("CheckCeiling", 1, 1, &PlayerSnow::CheckCeiling);
}

void PlayerSnow::CheckCeiling() {
  ps->collides = Graphics::Quality() > 0;
  const bool open = !Physics::Raycast(castPoint->Position(), kUp, kHighestCeiling, QueryFilter::Solids(layers));
  // The exchange yields the previous state, so the particle system is told only when it changes.
  if (std::exchange(playing, open) != open) open ? ps->Play() : ps->Stop();
}

}  // namespace df
