/*
 * Keeps the main camera for others to find, and turns objects towards it in the late update,
 * listening there only while their renderer is visible.
 */
#include "game/records/camera_main.h"

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/scene/frame_loop.h"

namespace df {

REGISTER_COMPONENT(LookAtMainCamera);

void CameraMain::SetMainCamera(Camera& newCam) {
  // Both references are set before the event, so listeners already find the new camera.
  mainCamera = newCam;
  mainCameraT = newCam.GetObject();
  (*OnCameraChange)();
}

void LookAtMainCamera::OnWake() {
  GetObject().GetInTree<Renderer>()->VisibilityChanged().Add(this, &LookAtMainCamera::OnVisibilityChanged);
}

void LookAtMainCamera::OnVisibilityChanged(bool visible) {
  Event<>& afterFrame = FrameLoop::On(Phase::lateUpdate);
  visible ? afterFrame.Add(this, &LookAtMainCamera::LookAt) : afterFrame.Remove(this);
}

void LookAtMainCamera::LookAt() {
  if (CameraMain::mainCameraT) GetObject().LookAt(CameraMain::mainCameraT->Position());
}

}  // namespace df
