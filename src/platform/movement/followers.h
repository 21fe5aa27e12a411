#pragma once

#include "platform/movement/mover.h"

// Components that make an object trail another. They act in the late update. "sharpness" is how fast one catches up:
// about two thirds of the way in 1 / sharpness seconds.

namespace df {

/// For the eyes or the model below a `Mover`: eases in the steps that the feet take at once. It owns its object's local
/// height.
class SmoothPosition final : public Component {
 public:
  static void Describe(Type<SmoothPosition>& type) { type.Field("sharpness", &SmoothPosition::sharpness); }

 private:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void SetLag(float newLag);

  float sharpness = 14;
  Ref<Mover> mover;
  double stepped = 0;
  float lag = 0;
};

/// Stays upright and faces the way that "target" faces.
class TurnToHeading final : public Component {
 public:
  static void Describe(Type<TurnToHeading>& type) { type.Field("target", &TurnToHeading::target); }

  Ref<Object> target;

 private:
  void LateUpdate() override;
};

/// Draws its object toward "verticalOffset" metres above "target", closing "lerpSpeed" times the frame's time of the
/// way each frame (all of it in a long frame). A target below the object stays where it is.
class FollowPosition final : public Component {
 public:
  static void Describe(Type<FollowPosition>& type);

  Ref<Object> target;
  float verticalOffset = -0.9f;
  float lerpSpeed = 20;

 private:
  void LateUpdate() override;
};

}  // namespace df
