#pragma once

#include "platform/ui/label.h"
#include "platform/ui/picture.h"

namespace df {

/// Shows a share from 0 to 1, or a value in its range, through whichever of its parts are set: a picture's fill, a
/// group's opacity, a knob's place across its parent, and a label with the rounded value.
class Progress final : public Component {
 public:
  static void Describe(Type<Progress>& type);

  /// These two move there over `duration`, or at once while it is hidden.
  void SetProgress(float share);
  void SetValue(float value) { SetProgress(InverseLerp(min, max, value)); }

  void SetProgressAtOnce(float share);
  void StopAnimation() { SetProgressAtOnce(shown); }

  float Shown() const { return shown; }
  float Target() const { return target.value_or(shown); }

  float duration = 0.25f;
  float min = 0;
  float max = 1;

 private:
  void OnWake() override { Present(shown); }
  void Present(float share);

  float shown = 0;
  std::optional<float> target;
  Ease ease = Ease::linear;
  Ref<Picture> fill;
  Ref<Group> fade;
  Ref<Rect> knob;
  Ref<Label> label;
  std::string format = "{0}";
};

}  // namespace df
