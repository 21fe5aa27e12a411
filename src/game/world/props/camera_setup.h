#pragma once

#include "platform/scene/component.h"

namespace df {

class Camera;

/// Tunes a camera when it is made. With "sortMode", it draws what is opaque in the order it comes rather than from
/// near to far, which only costs time on a camera that sees a few things that never hide each other.
class CameraSetup final : public Component {
 public:
  static void Describe(Type<CameraSetup>& type);

 private:
  void OnWake() override;

  Ref<Camera> cam;
  bool frameRate = false;  ///< the frame rate is the settings' to choose
  bool sortMode = false;
};

}  // namespace df
