/*
 * Steps the registered animators once a frame and decides when their bones are worth posing.
 * Leaving only blanks a slot, and the next Update closes the gaps, so indices stay valid when an
 * event handler switches animators off in mid-loop. Between those updates, a physics query can
 * bring stale bodies up to date through PoseInReach.
 */
#include "platform/animation/animation_loop.h"

#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/window.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

/// A body waits one more frame between poses for each such distance from the camera, up to the limit.
constexpr float kMetresPerSkippedFrame = 40;
constexpr int kSlowestDrawnRate = 4;
constexpr int kUndrawnRate = 30;

PeerLocal<AnimationLoop> loop;

}  // namespace

AnimationLoop& AnimationLoop::Current() { return *loop; }

AnimationLoop::AnimationLoop() {
  FrameLoop::On(Phase::animation).Add([this] { Update(); });
  Physics::Querying().Add([this](const Primitive& shape, LayerMask layers) { PoseInReach(shape, layers); });
}

void AnimationLoop::Add(Animator& animator) {
  animators.push_back(&animator);
  hitLayers = hitLayers | animator.hitLayers;
}

void AnimationLoop::Remove(const Animator& animator) {
  if (const auto found = std::ranges::find(animators, &animator); found != animators.end()) *found = nullptr;
}

void AnimationLoop::Update() {
  std::erase(animators, nullptr);
  FindViewpoints();
  // The count is fixed beforehand, so an animator that joins during a step waits for the next
  // frame.
  for (std::size_t i = 0, count = animators.size(); i < count; ++i) {
    Animator* animator = animators[i];
    if (!animator) continue;
    animator->Step(Clock::Delta());
    // The step may have run handlers that removed this animator, so its slot is read again.
    if (!animators[i]) continue;
    // Adding the index spreads the work: at a rate of 4, four neighbouring slots fall due on four
    // different frames.
    const bool due = !animator->skeleton || (Clock::Frame() + i) % FramesBetweenPoses(*animator) == 0;
    if (due) animator->EnsurePosed();
  }
}

void AnimationLoop::FindViewpoints() {
  viewpoints.clear();
  if (!Window::IsOpen()) return;
  for (const Camera* camera : Camera::AllRunning()) viewpoints.push_back(camera->Position());
}

void AnimationLoop::PoseInReach(const Primitive& shape, LayerMask layers) const {
  if ((layers & hitLayers) == LayerMask()) return;
  for (std::size_t i = 0; i < animators.size(); ++i) {
    Animator* animator = animators[i];
    if (!animator || !animator->poseStale || (layers & animator->hitLayers) == LayerMask()) continue;
    if (shape.From(animator->Position()).gap < animator->reach) animator->EnsurePosed();
  }
}

int AnimationLoop::FramesBetweenPoses(const Animator& animator) const {
  if (!animator.poseOnDemand) return 1;
  int frames = kUndrawnRate;
  for (const Vec3& viewpoint : viewpoints) {
    // At 100 metres this gives 2, so a pose every 3 frames; from 120 metres on the limit of 4
    // holds. The nearest viewpoint decides, and without one kUndrawnRate stands.
    const int skipped = FloorToInt(Distance(viewpoint, animator.Position()) / kMetresPerSkippedFrame);
    frames = std::min(frames, std::clamp(1 + skipped, 1, kSlowestDrawnRate));
  }
  return frames;
}

}  // namespace df
