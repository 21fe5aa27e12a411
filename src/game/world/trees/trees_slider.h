#pragma once

#include "platform/scene/component.h"

namespace df {

class Label;

/// For a slider to call: sets how many metres away the main camera, and any later one, still draws trees.
class TreesSlider final : public Component {
 public:
  static void Describe(Type<TreesSlider>& type);

  void SliderChanged(float val);

 private:
  void OnWake() override;
  void Apply();

  static inline PeerLocal<float> distance{0};  // 0 leaves it to the quality level
  Ref<Label> text;
};

}  // namespace df
