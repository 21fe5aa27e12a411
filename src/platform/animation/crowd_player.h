#pragma once

#include "platform/animation/animator.h"

namespace df {

/// Plays clips by name on one of many bodies, posing it only as often as it is looked at. Disabling it freezes the
/// body.
class CrowdPlayer final : public Component {
 public:
  /// `clips` is a controller with a state for each clip, as one without "layers" has; `body` holds the bones.
  void Init(const AnimatorController& clips, Object& body);
  bool Ready() const { return static_cast<bool>(animator); }

  /// Fades over to the clip, unless that is playing.
  void Play(const AnimId& clip);

  /// Raised for each clip event whose argument is a whole number, with that number.
  Event<int> animEvent;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnClipEvent(const Clip::Event& event);

  Ref<Animator> animator;
};

}  // namespace df
