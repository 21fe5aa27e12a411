/*
 * Decides what each camera will draw and under what light, and gathers it into a FramePlan. Make
 * starts the world's frame, fills the overlay, orders the cameras and has PlanPass turn each into
 * a pass. There the world fills a draw list, and the uniforms take the atmosphere first, because
 * the lamps read its time and the shadow maps its sun. A camera with studio light stops once that
 * light is set, without lamps or shadow maps. A pass can also depend on the one before it, whose
 * shadows it may take over.
 */
#include "platform/render/frame_plan.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/render_world.h"

namespace df {
namespace {

// What an intensity of 1 means in the shaders' units.
constexpr float kSunGain = 1.9f;
constexpr float kLampGain = 2.5f;

constexpr float kFaintestShadowingSun = 0.03f;
constexpr float kCasterReach = 120;   // how far toward the sun a caster may stand
constexpr double kTimePeriod = 3600;  // keeps the shaders' time precise
// A shadow shows less than what throws it: big models change to their far forms, and bodies to their coarser ones,
// half as far off.
constexpr float kShadowDetail = 0.5f;

// Squaring roughly undoes the display's gamma, so 0.5 becomes 0.25; alpha is dropped.
Vec3 Linear(Color color) { return color.Rgb() * color.Rgb(); }

// If several lights are directional, the last one in the world's list wins; null if there is none.
const Light* FindSun() {
  const Light* sun = nullptr;
  for (const Light* light : RenderWorld::Current().lights) {
    if (light->kind == Light::Kind::directional) sun = light;
  }
  return sun;
}

void SetAtmosphere(CameraUniforms& uniforms) {
  const Atmosphere& atmosphere = Graphics::CurrentAtmosphere();
  uniforms.time = static_cast<float>(std::fmod(Clock::Now(), kTimePeriod));
  uniforms.snowCover = atmosphere.snowCover;
  uniforms.ambient = Linear(atmosphere.ambient);
  uniforms.fogColor = atmosphere.fogColor.Rgb();
  uniforms.fogDensity = atmosphere.fogDensity;
  uniforms.skyTop = atmosphere.sky.colorTop.Rgb();
  uniforms.skyBottom = atmosphere.sky.colorBottom.Rgb();
  uniforms.skyShape = {atmosphere.sky.offset, std::max(atmosphere.sky.distance, 1.f), atmosphere.sky.falloff};
  uniforms.stars = atmosphere.sky.stars;
  uniforms.moon = atmosphere.sky.moon;
  if (const Light* sun = FindSun()) {
    uniforms.toSun = -sun->GetObject().Forward();
    uniforms.sunLight = Linear(sun->color) * sun->intensity * kSunGain;
  }
}

// Runs after SetAtmosphere and replaces part of what it set. The light's direction turns with the
// camera, so a model is lit from the same side of the picture wherever the camera looks.
void SetStudioLight(CameraUniforms& uniforms, const View& view) {
  uniforms.fogDensity = 0;
  uniforms.ambient = {0.95f, 0.92f, 0.85f};  // white, once the shaders have given it the sky's blue
  uniforms.toSun = view.rotation * Normalized(Vec3(-0.45f, 0.7f, -0.55f));
  uniforms.sunLight = {1.05f, 1.0f, 0.92f};
}

CameraUniforms::Lamp ToLamp(const Light& light, float time) {
  const float phase = time + light.Position().x;
  // Stays between 0 and 1, so a flicker of 0.4 leaves at least 0.6 of the light. The lamp's x
  // shifts the phase, which keeps lamps at different x from pulsing together.
  const float waver = 0.5f + 0.3f * std::sin(phase * 11) + 0.2f * std::sin(phase * 23.7f);
  CameraUniforms::Lamp lamp{.position = light.Position(),
                            .inverseRangeSquared = 1 / (light.range * light.range),
                            .light = Linear(light.color) * light.intensity * kLampGain * (1 - light.flicker * waver)};
  if (light.kind == Light::Kind::spot) {
    // The cosine of the angle off the axis, times coneScale plus coneOffset, is 0 at the outer
    // edge and 1 at the inner one. A spotAngle of 60 puts them 30 and 12 degrees off the axis,
    // with a scale of about 8.9 and an offset of about -7.7.
    const float outer = std::cos(light.spotAngle * kDegToRad / 2), inner = std::cos(light.spotAngle * kDegToRad / 5);
    lamp.direction = light.GetObject().Forward();
    lamp.coneScale = 1 / std::max(inner - outer, 1e-4f);
    lamp.coneOffset = -outer * lamp.coneScale;
  }
  if (light.roomSize != Vec3()) {
    // The room may be turned, so this takes the upright box around its eight corners in the world.
    // The bits of i pick the corner: 5 gives (0.5, -0.5, 0.5) of the room's size.
    lamp.roomMin = Vec3(1e30f);
    lamp.roomMax = Vec3(-1e30f);
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner = light.roomCenter + light.roomSize * (Vec3(i & 1, i >> 1 & 1, i >> 2) - 0.5f);
      const Vec3 world = light.GetObject().ToWorld(corner);
      lamp.roomMin = glm::min(lamp.roomMin, world);
      lamp.roomMax = glm::max(lamp.roomMax, world);
    }
  }
  return lamp;
}

void SetLamps(CameraUniforms& uniforms, const View& view) {
  std::vector<const Light*> lamps;
  for (const Light* light : RenderWorld::Current().lights) {
    if (light->kind != Light::Kind::directional && light->intensity > 0 && light->range > 0 &&
        Distance(light->Position(), view.eye) - light->range < uniforms.reach &&
        view.frustum.Touches(light->Position(), light->range)) {
      lamps.push_back(light);
    }
  }
  // Distance counted in ranges: a lamp 20 away with range 10 goes before one 9 away with range 3.
  // Past kMaxLamps the remotest are dropped.
  const auto remoteness = [&](const Light* light) { return Distance(light->Position(), view.eye) / light->range; };
  std::ranges::stable_sort(lamps, {}, remoteness);
  uniforms.allLamps = std::min<int>(lamps.size(), CameraUniforms::kMaxLamps);
  uniforms.pixelLamps = std::clamp(Graphics::Settings().pixelLightCount, 0, uniforms.allLamps);
  for (int i = 0; i < uniforms.allLamps; ++i) uniforms.lamps[i] = ToLamp(*lamps[i], uniforms.time);
}

/// Looks along the sun's rays at a ball ahead of the camera. It moves by whole texels, so shadows do not shimmer.
View ShadowView(View view, Vec3 toSun, float radius, float texel) {
  // With a radius of 100 the ball reaches from 40 behind the eye to 160 ahead of it.
  constexpr float kAhead = 0.6f;
  const Quat toLight = Inverse(LookRotation(-toSun));
  const Vec3 center = glm::round(toLight * (view.eye + view.rotation * kForward * (radius * kAhead)) / texel) * texel;
  // Saved before the frustum below becomes the shadow map's own.
  view.seen = view.frustum;
  view.viewProjection = glm::ortho(-radius, radius, -radius, radius, -radius - kCasterReach, radius) *
                        glm::translate(Mat4(1), -center) * glm::mat4_cast(toLight);
  view.frustum = Frustum(view.viewProjection);
  view.smallestSize = 6 * texel;
  view.smallestAngle *= 4;
  view.detail *= kShadowDetail;
  view.forShadows = true;
  return view;
}

void PlanShadows(FramePlan::Pass& pass, double& seconds) {
  const double start = Clock::ThreadSeconds();
  constexpr float kDistancePerRadius = 1.3f;
  constexpr float kLiftInTexels = 1.6f;
  const QualityLevel& quality = Graphics::CurrentQuality();
  const Mat4 toTexture = Compose(Vec3(0.5f), {}, Vec3(0.5f));
  CameraUniforms& uniforms = pass.uniforms;
  uniforms.shadowStep = 1.f / static_cast<float>(quality.shadowMapSize);
  // Growing would copy the lists made so far: a draw list may throw while it moves.
  pass.shadowLists.reserve(quality.shadowDistances.size());
  for (int map = 0; map < std::ssize(quality.shadowDistances); ++map) {
    uniforms.shadowDistance = quality.shadowDistances[map];
    const float radius = uniforms.shadowDistance / kDistancePerRadius;
    const float texel = 2 * radius * uniforms.shadowStep;
    DrawList& list = pass.shadowLists.emplace_back(ShadowView(pass.list.GetView(), uniforms.toSun, radius, texel));
    RenderWorld::Current().Gather(list);
    // Later slots are filled too, so with a single map both matrices lead to it; a second map then
    // overwrites its own slot.
    for (int from = map; from < std::ssize(uniforms.toShadow); ++from) {
      uniforms.toShadow[from] = toTexture * list.GetView().viewProjection;
      uniforms.shadowTexel[from] = texel * kLiftInTexels;
    }
  }
  seconds += Clock::ThreadSeconds() - start;
}

void ShareShadows(const CameraUniforms& from, CameraUniforms& to) {
  to.toShadow = from.toShadow;
  to.shadowDistance = from.shadowDistance;
  to.shadowStep = from.shadowStep;
  to.shadowTexel = from.shadowTexel;
}

FramePlan::Pass PlanPass(Camera& camera, const FramePlan::Pass* before, double& shadowSeconds) {
  const View view = RenderWorld::ViewOf(camera);
  FramePlan::Pass pass{
      .list = DrawList(view), .target = camera.Target(), .clear = camera.clear, .background = camera.background};
  RenderWorld::Current().Gather(pass.list);
  pass.uniforms.viewProjection = view.viewProjection;
  pass.uniforms.eye = view.eye;
  pass.uniforms.reach = std::max(std::ranges::max(view.reach), camera.nearClip);
  SetAtmosphere(pass.uniforms);
  if (camera.studioLight) {
    SetStudioLight(pass.uniforms, view);
    return pass;
  }

  SetLamps(pass.uniforms, view);
  const Light* sun = FindSun();
  // Such a camera draws over the picture before it, so it reuses the maps made for that one and
  // plans none itself.
  if (camera.clear == Camera::Clear::depth && before && before->target == pass.target) {
    ShareShadows(before->uniforms, pass.uniforms);
  } else if (sun && sun->shadows && sun->intensity > kFaintestShadowingSun) {
    PlanShadows(pass, shadowSeconds);
  }
  return pass;
}

}  // namespace

FramePlan FramePlan::Make() {
  FramePlan plan;
  RenderWorld::Current().StartFrame();
  const double start = Clock::ThreadSeconds();
  Overlay::Wanted()(plan.overlay);
  plan.overlaySeconds = Clock::ThreadSeconds() - start;
  std::vector<Camera*> cameras = RenderWorld::Current().cameras;
  // False sorts before true, and within each group the lower depth is painted first.
  std::ranges::stable_sort(cameras, {}, [](Camera* camera) { return std::pair(!camera->Target(), camera->depth); });
  plan.passes.reserve(cameras.size());
  for (Camera* camera : cameras) {
    plan.passes.push_back(PlanPass(*camera, plan.passes.empty() ? nullptr : &plan.passes.back(), plan.shadowSeconds));
  }
  return plan;
}

}  // namespace df
