#pragma once

#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

namespace df {

/// A scorch that a blast leaves on the ground below it. It stays behind when the blast has passed, and fades.
class BlastMark final : public Component {
 public:
  static void Describe(Type<BlastMark>& type);

 private:
  void OnEnable() override;
  Routine Fade();

  LayerMask ground;
  float reach = 1.5f;  ///< how far below the blast the ground may lie
  float lasting = 90;  ///< seconds
};

}  // namespace df
