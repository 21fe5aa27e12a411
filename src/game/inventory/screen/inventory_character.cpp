/*
 * Dresses a figure for the inventory screen and shows it as a picture, by making the camera's
 * target the sprite beside it. Changes of skin and worn things are passed on to the figure's own
 * components.
 */
#include "game/inventory/screen/inventory_character.h"

#include "game/player/skins.h"
#include "game/player/worn_items.h"
#include "game/records/layers.h"
#include "game/records/singleton.h"
#include "platform/render/camera.h"
#include "platform/ui/picture.h"

namespace df {

REGISTER_COMPONENT(InventoryCharacter);

void InventoryCharacter::Describe(Type<InventoryCharacter>& type) {
  type.Field("figure", &InventoryCharacter::figure);
  type.Field("cam", &InventoryCharacter::cam);
}

void InventoryCharacter::OnWake() {
  if (!ClaimInstance(_instance, this)) return;
  // The whole figure goes on the preview layer, with all that hangs below it.
  figure->SetLayerOfTree(Layer::kPreview);
  Get<Picture>()->SetSprite(cam->Target());
}

void InventoryCharacter::Reset() {
  SkinChange(std::string(Skins::kDefault));
  figure->Get<WornItems>()->HideAll();
}

void InventoryCharacter::SkinChange(const std::string& name) { figure->Get<Skins>()->Wear(name); }

void InventoryCharacter::VisualItemChange(int newId, bool what) {
  figure->Get<WornItems>()->Show(newId, what);
  // Set again after each change, to take in whatever `Show` may have put on the figure.
  figure->SetLayerOfTree(Layer::kPreview);
}

}  // namespace df
