/*
 * Shows the slider's value in a label and stores it as the draw distance of the tree layer. Cull
 * distances belong to a camera, so Apply runs again when the main camera changes.
 */
#include "game/world/trees/trees_slider.h"

#include "game/records/camera_main.h"
#include "game/records/layers.h"
#include "platform/render/camera.h"
#include "platform/ui/label.h"

namespace df {

REGISTER_COMPONENT(TreesSlider);

void TreesSlider::Describe(Type<TreesSlider>& type) {
  type.Field("text", &TreesSlider::text);
  type.Operation("SliderChanged", &TreesSlider::SliderChanged);
}

void TreesSlider::OnWake() { CameraMain::OnCameraChange->Add(this, &TreesSlider::Apply); }

void TreesSlider::SliderChanged(float val) {
  text->SetText(fmt::to_string(val));
  distance = val;
  Apply();
}

void TreesSlider::Apply() {
  if (CameraMain::mainCamera && *distance > 0) CameraMain::mainCamera->cullDistances[Layer::kTrees] = *distance;
}

}  // namespace df
