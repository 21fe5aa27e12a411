#pragma once

#include "platform/scene/template.h"

namespace df {

/// Hangs a door on each node named "Door_..." of the model that its object's `MeshRenderer` shows. Such a node is the
/// foot of the hinge, with the doorway along its +X and the outside toward +Z, and is scaled as the doorway is to one
/// of 1.1 x 2.2 m.
class DoorHanger final : public Component {
 public:
  static void Describe(Type<DoorHanger>& type);

 private:
  void OnWake() override;

  Template door{"world/door"};
  Template wideDoor{"world/double_door"};  // for a doorway that is too wide for one leaf
};

}  // namespace df
