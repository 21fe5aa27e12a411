/*
 * As its object wakes, reads the model's nodes and turns each doorway node into a child door, with
 * pose and scale taken from the node's rest matrix.
 */
#include "game/world/doors/door_hanger.h"

#include "platform/render/mesh_renderer.h"

namespace df {
namespace {

constexpr float kWidestLeaf = 1.4f;  // times the usual one

}  // namespace

REGISTER_COMPONENT(DoorHanger);

void DoorHanger::Describe(Type<DoorHanger>& type) {
  type.Field("door", &DoorHanger::door);
  type.Field("wideDoor", &DoorHanger::wideDoor);
}

void DoorHanger::OnWake() {
  const ModelRef& model = Get<MeshRenderer>()->GetModel();
  for (int i = 0; i < std::ssize(model->nodes); ++i) {
    const std::string& name = model->nodes[i].name;
    if (!name.starts_with("Door_")) continue;
    const Mat4 place = model->RestMatrix(i);
    const Vec3 across(place[0]), up(place[1]);
    // A node 1.5 long in X passes 1.4 and gets `wideDoor`, which is then still stretched by that
    // 1.5.
    Object& doorway = (Length(across) > kWidestLeaf ? wideDoor : door).Instantiate(&GetObject());
    doorway.SetName(name);
    doorway.SetLocalPose(Vec3(place[3]), LookRotation(glm::cross(across, up), up));
    doorway.SetLocalScale({Length(across), Length(up), 1});
  }
}

}  // namespace df
