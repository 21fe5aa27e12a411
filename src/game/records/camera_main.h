#pragma once

#include "platform/scene/component.h"

namespace df {

class Camera;

/// The camera that shows the player's view, or on a dedicated server the server's own.
struct CameraMain {
  static void SetMainCamera(Camera& newCam);

  static inline PeerLocal<Ref<Camera>> mainCamera;
  static inline PeerLocal<Ref<Object>> mainCameraT;

  /// Raised after every `SetMainCamera`. Whatever keeps cull distances on the main camera applies them again here.
  static inline PeerLocal<Event<>> OnCameraChange;
};

/// Keeps its object facing the main camera while the object's renderer is in view.
class LookAtMainCamera final : public Component {
 private:
  void OnWake() override;
  void OnVisibilityChanged(bool visible);
  void LookAt();
};

}  // namespace df
