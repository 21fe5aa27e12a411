/*
 * When switched on at a client, the mark looks for ground below, leaves its parent, projects its
 * decal there and starts the routine that fades and finally destroys it. If no ground is in reach
 * it switches itself off.
 */
#include "game/combat/effects/blast_mark.h"

#include "platform/net/network.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"

namespace df {
namespace {

constexpr float kFadeShare = 0.2f;  // of its time, at the end

}  // namespace

REGISTER_COMPONENT(BlastMark);

void BlastMark::Describe(Type<BlastMark>& type) {
  type.Field("ground", &BlastMark::ground);
  type.Field("reach", &BlastMark::reach);
  type.Field("lasting", &BlastMark::lasting);
}

void BlastMark::OnEnable() {
  const Ref<Decal> decal = Get<Decal>();
  // A mark that has already left its parent stops here, so it is not placed twice.
  if (!decal || !GetObject().Parent() || !Network::IsClient()) return;
  // Starts a little higher, to find ground level with the blast too; the ray is longer by the same
  // amount.
  const Vec3 from = Position() + kUp * 0.3f;
  const std::optional<RayHit> hit = Physics::Raycast(from, kDown, reach + 0.3f, QueryFilter::Solids(ground));
  if (!hit) return GetObject().SetActive(false);
  GetObject().SetParent(nullptr);
  decal->Project(hit->point, hit->normal);
  StartRoutine(Fade());
}

Routine BlastMark::Fade() {
  // By default 72 of the 90 seconds pass at full strength and 18 are the fade.
  co_await Seconds(lasting * (1 - kFadeShare));
  const std::vector<Ref<SpriteRenderer>> parts = GetObject().GetAllInTree<SpriteRenderer>();
  std::vector<Color> tints;
  // Each part fades from its own alpha, so a faint one does not jump to full strength.
  for (const Ref<SpriteRenderer>& part : parts) tints.push_back(part->tint);
  const float fading = lasting * kFadeShare;
  for (float left = fading; left > 0; left -= Clock::Delta()) {
    for (std::size_t n = 0; n < parts.size(); ++n) {
      if (parts[n]) parts[n]->tint.a = tints[n].a * left / fading;
    }
    co_await NextFrame();
  }
  GetObject().Destroy();
}

}  // namespace df
