/*
 * Applies sortMode once, at waking, so setting the field later leaves the camera as it is.
 */
#include "game/world/props/camera_setup.h"

#include "platform/render/camera.h"

namespace df {

REGISTER_COMPONENT(CameraSetup);

void CameraSetup::Describe(Type<CameraSetup>& type) {
  type.Field("cam", &CameraSetup::cam);
  type.Field("frameRate", &CameraSetup::frameRate);
  type.Field("sortMode", &CameraSetup::sortMode);
}

void CameraSetup::OnWake() {
  if (sortMode) cam->sortOpaque = false;
}

}  // namespace df
