#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/terrain/terrain_data.h"

namespace df {

class Terrain;

/// Keeps the trees of the `Terrain` beside it as the server has them, each time that its tile comes into the world.
class TreesTerrain final : public Component {
 public:
  static void Describe(Type<TreesTerrain>& type) { type.Field("id", &TreesTerrain::id); }

  void SetTrees(std::vector<TreeInstance> trees);

  /// Those behind it move up in the list. On the server its wood drops at `worldPos`.
  void RemoveTree(int treeId, Vec3 worldPos);

  int id = 0;
  Ref<Terrain> terrain;

 private:
  void OnEnable() override;
  void OnDisable() override;
  Routine RegisterCor();
};

}  // namespace df
