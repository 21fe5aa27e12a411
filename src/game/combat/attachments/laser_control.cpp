/*
 * Every late frame a ray from the camera finds where the player looks, and the beam and its end
 * dot are redrawn from that. `SetLaserEnabled` has to run before the sway, as it stores the start
 * point that `SetSway` adds to. It also chooses between two ways of placing the near end: in local
 * space, moved by the sway, or pinned to a module.
 */
#include "game/combat/attachments/laser_control.h"

#include "game/player/player_control_client.h"
#include "game/records/camera_main.h"
#include "platform/physics/physics.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"

namespace df {

REGISTER_COMPONENT(LaserControl);

void LaserControl::Describe(Type<LaserControl>& type) {
  type.Field("layerMask", &LaserControl::layerMask);
  type.Field("lr", &LaserControl::lr);
  type.Field("startPointCircle", &LaserControl::startPointCircle);
  type.Field("endPointCircle", &LaserControl::endPointCircle);
  type.Field("maxLaserDistance", &LaserControl::maxLaserDistance);
  type.Field("shiftDistance", &LaserControl::shiftDistance);
  type.Field("lens", &LaserControl::lens);
  type.Field("leastDotAngle", &LaserControl::leastDotAngle);
  type.Field("dotSize", &LaserControl::dotSize);
}

void LaserControl::OnWake() { pcc = GetObject().GetInParents<PlayerControlClient>(); }

void LaserControl::SetLaserEnabled(bool what, Vec3 start, Ref<Object> wepTr) {
  GetObject().SetActive(what);
  if (!what) return;
  startPoint = start;
  // Null selects the local placing, and hides the start circle through its alpha below.
  module = pcc->IsOwner() ? nullptr : wepTr;
  startPointCircle->GetObject().SetLocalPosition(start);
  startPointCircle->tint.a = module ? 1 : 0;
}

void LaserControl::SetSway(Vec3 val, float smoothAmount) {
  Object& marker = startPointCircle->GetObject();
  // Covers a share of the remaining way: at 0.02 s a frame and a `smoothAmount` of 10, a fifth.
  marker.SetLocalPosition(Lerp(marker.LocalPosition(), startPoint + val, Clock::Delta() * smoothAmount));
}

void LaserControl::LateUpdate() {
  // Comes before `FindEnd`, which may return this circle's position.
  if (module) startPointCircle->GetObject().SetPosition(module->ToWorld(lens));
  endPoint = FindEnd();
  lr->SetPoints({startPointCircle->Position(), endPoint});

  // The dot stands a little toward the viewer, or the surface would cut it in half.
  const Vec3 toViewer = (CameraMain::mainCameraT ? CameraMain::mainCameraT->Position() : Position()) - endPoint;
  // With the defaults the dot grows beyond 5 units: at 10 it is 0.06 wide instead of 0.03, and
  // stands 0.12 off the surface.
  const float size = std::max(dotSize, Length(toViewer) * leastDotAngle);
  endPointCircle->SetSize(Vec2(size));
  endPointCircle->GetObject().SetPosition(endPoint + Normalized(toViewer) * size * 2.f);
}

Vec3 LaserControl::FindEnd() const {
  const Object& cam = *pcc->cameraT;
  const auto hit = Physics::Raycast(cam.Position(), cam.Forward(), maxLaserDistance,
                                    QueryFilter::Solids(layerMask, &pcc->GetObject()));
  if (!hit) return Position() + cam.Forward() * maxLaserDistance;
  // A hit too close to this object gives the start itself as the end, so the beam has no length.
  return Distance(hit->point, Position()) > shiftDistance ? hit->point : startPointCircle->Position();
}

}  // namespace df
