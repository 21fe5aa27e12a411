/*
 * Shows an item's model in the inspect panel, drawn by a camera of its own. `EnableRender` sets
 * the model up, works out how far away the camera must be for the model to fit, and uses the
 * camera's target as the picture. `DisableRender` switches the camera off and lets go of the
 * model.
 */
#include "game/inventory/screen/inventory_item_visual.h"

#include "game/combat/attachments/attach_control.h"
#include "game/inventory/screen/item_camera_orbit.h"
#include "game/records/item_base.h"
#include "game/records/layers.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/picture.h"

namespace df {
namespace {

/// The `dist` at which a model, whatever its size, fills the picture.
constexpr float kFillingDist = 0.14f;

}  // namespace

REGISTER_COMPONENT(InventoryItemVisual);

void InventoryItemVisual::Describe(Type<InventoryItemVisual>& type) {
  type.Field("cam", &InventoryItemVisual::cam);
  type.Field("orbit", &InventoryItemVisual::orbit);
  type.Field("look", &InventoryItemVisual::look);
}

void InventoryItemVisual::EnableRender(const ItemInfo& item) {
  const ItemBase& kind = *item.itemBase;
  const Bounds bounds = kind.model->whole->bounds;
  const Quat rotation = FromEuler(kind.inspXR, kind.inspYR, kind.inspZR);
  Object& model = look->GetObject();
  look->SetModel(kind.model);
  // Taking away the rotated centre puts the middle of the model, not its origin, at the chosen
  // offset.
  model.SetLocalPose(Vec3(kind.inspX, kind.inspY, kind.inspZ) - rotation * bounds.Center(), rotation);
  model.Get<AttachControl>()->EnableAttach(item);
  // Comes after the attachments, so that they are on the preview layer too.
  model.SetLayerOfTree(Layer::kPreview);

  const Vec3 half = bounds.Size() / 2.f;
  // The farthest reach sideways when turned about the upright axis: halves of 3 and 4 give 5.
  const float radius = Length(Vec2(half.x, half.z));
  const float aspect = static_cast<float>(cam->targetSize.x) / static_cast<float>(cam->targetSize.y);
  // Whichever needs more room decides, the height or the width; the width is converted by the
  // picture's aspect, with a tenth to spare.
  const float halfHeight = std::max(half.y + radius / 3, radius / aspect * 1.1f);
  const float filling = halfHeight / std::tan(cam->fieldOfView / 2 * kDegToRad) + radius / 2;
  // A `dist` of 0 means the fitted distance, and others scale it: 0.28 is twice as far.
  orbit->distance = kind.dist == 0 ? filling : filling * kind.dist / kFillingDist;
  cam->SetEnabled(true);
  Get<Picture>()->SetSprite(cam->Target());
}

void InventoryItemVisual::DisableRender() {
  cam->SetEnabled(false);
  look->SetModel({});
}

}  // namespace df
