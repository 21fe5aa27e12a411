/*
 * Each change of a module ends in Mount(), which removes the model shown and builds another if the
 * module and the weapon's node for it exist. The wanted state is kept apart from the models, so a
 * new weapon can be fitted again from it. On the server that state is also copied to
 * AttachControlNetwork, whose change handlers call the same setters.
 */
#include "game/combat/attachments/attach_control.h"

#include "game/records/item_base.h"
#include "game/records/item_info.h"
#include "game/records/items_database.h"
#include "platform/render/mesh_renderer.h"

namespace df {
namespace {

// The first match wins. Modules other than optics are sought with 0, so one that carries optics
// bits is passed over.
const ItemBase* FindModule(ModificationType type, int optics = 0) {
  for (const ItemBase* kind : ItemsDatabase::_instance->gameItems) {
    if (kind->mType == type && kind->attachOptics.bits == optics) return kind;
  }
  return nullptr;
}

}  // namespace

REGISTER_COMPONENT(AttachControl);
REGISTER_COMPONENT(AttachControlNetwork);

void AttachControl::SetWeapon(const ItemBase* kind) {
  weapon = kind;
  SetLaset(laserOn);
  SetFlashlight(flashlightOn);
  SetOptics(opticsOn);
}

void AttachControl::EnableAttach(const ItemInfo& item) {
  laserOn = item.laserOn != nullptr;
  flashlightOn = item.flashlightOn != nullptr;
  opticsOn = item.opticsOn ? item.opticsOn->itemBase->attachOptics.bits : kNoOptics;
  // The three states have to be set before this call, which mounts from them.
  SetWeapon(item.itemBase);
  const Ref<AttachControlNetwork> acn = GetObject().GetInParents<AttachControlNetwork>();
  if (!acn || !NetworkComponent::IsServer()) return;
  acn->laserOn = laserOn;
  acn->flashlightOn = flashlightOn;
  acn->opticsOn = opticsOn;
}

void AttachControl::EnableAttach(const std::vector<int>& attaches) {
  // A missing place reads as -1, so an empty list takes everything off.
  const auto at = [&attaches](std::size_t index) { return index < attaches.size() ? attaches[index] : -1; };
  SetFlashlight(at(AttachIndex::kFlashlight) == 1);
  SetLaset(at(AttachIndex::kLaser) == 1);
  SetOptics(at(AttachIndex::kOptics));
}

void AttachControl::SetFlashlight(bool what) {
  flashlightOn = what;
  Mount(flashlight, what ? FindModule(ModificationType::flashlight) : nullptr, "Light");
}

void AttachControl::SetLaset(bool what) {
  laserOn = what;
  Mount(laser, what ? FindModule(ModificationType::laser) : nullptr, "Laser");
}

void AttachControl::SetOptics(int value) {
  opticsOn = value;
  Mount(optics, value > 0 ? FindModule(ModificationType::optics, value) : nullptr, "Optic");
}

// A weapon in hands has an object for each node, which its clips may move; elsewhere it is one mesh.
void AttachControl::Mount(Ref<Object>& shown, const ItemBase* module, std::string_view node) {
  // The old model goes before any early return, so removing a module or changing to a weapon
  // without the node leaves nothing behind.
  if (shown) shown->DestroyNow();
  if (!module || !weapon || NetworkComponent::IsServerOnly()) return;
  const int index = weapon->model->FindNode(node);
  if (index < 0) return;

  const Ref<Object> socket = GetObject().FindInTree(node);
  shown = Object::Create(module->model.Name(), socket ? socket.Get() : &GetObject());
  shown->SetLayer(GetObject().Layer());
  if (!socket) {
    // With no object for the node, the model hangs on this object at the node's rest pose; rest[3]
    // is the matrix's translation column.
    const Mat4 rest = weapon->model->RestMatrix(index);
    shown->SetLocalPose(Vec3(rest[3]), glm::quat_cast(rest));
  }
  MeshRenderer& look = shown->Add<MeshRenderer>();
  look.SetModel(module->model);
  look.shadows = Renderer::Shadows::off;
}

}  // namespace df
