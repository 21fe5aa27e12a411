/*
 * Runs an animator that it adds to a given body, copies its own enabled state onto it and passes
 * on the clip events that carry an integer.
 */
#include "platform/animation/crowd_player.h"

namespace df {
namespace {

constexpr float kFadeSeconds = 0.2f;

}  // namespace

REGISTER_COMPONENT(CrowdPlayer);

void CrowdPlayer::Init(const AnimatorController& clips, Object& body) {
  if (animator) animator->DestroyNow();
  animator = body.Add<Animator>([&clips](Animator& added) {
    added.controller = &clips;
    added.poseOnDemand = true;
  });
  // OnEnable and OnDisable do nothing until there is an animator, so their effect is caught up
  // here.
  animator->SetEnabled(Running());
  animator->eventRaised.Add(this, &CrowdPlayer::OnClipEvent);
}

void CrowdPlayer::Play(const AnimId& clip) { animator->CrossFadeInSeconds(clip, kFadeSeconds); }

void CrowdPlayer::OnEnable() {
  if (animator) animator->SetEnabled(true);
}

void CrowdPlayer::OnDisable() {
  if (animator) animator->SetEnabled(false);
}

void CrowdPlayer::OnClipEvent(const Clip::Event& event) {
  if (const int* id = std::get_if<int>(&event.argument)) animEvent(*id);
}

}  // namespace df
