/*
 * Registers the terrain's tile with TreesManager when it is enabled and then gets its trees: the
 * server takes them from CurrentTrees, a client asks for them through its PlayerInventory.
 * RemoveTree fells one by its index and, on the server, drops its wood.
 */
#include "game/world/trees/trees_terrain.h"

#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/world/trees/trees_manager.h"
#include "platform/terrain/terrain.h"

namespace df {

REGISTER_COMPONENT(TreesTerrain);

void TreesTerrain::OnEnable() {
  terrain = Get<Terrain>();
  StartRoutine(RegisterCor());
}

void TreesTerrain::OnDisable() {
  if (TreesManager::Instance) TreesManager::Instance->RemoveTerrain(id);
}

Routine TreesTerrain::RegisterCor() {
  do co_await NextFrame();
  while (!TreesManager::Instance || !TreesManager::Instance->IsSpawned());
  // Before the request, since OnTargetSendTrees ignores a list for an id that is not registered.
  TreesManager::Instance->AddTerrain(id, *this);
  if (NetworkComponent::IsServer()) {
    SetTrees(TreesManager::Instance->CurrentTrees(*this));
    co_return;
  }
  while (!UIManager::Instance->PI) co_await NextFrame();
  UIManager::Instance->PI->CmdRequestTrees(id);
}

void TreesTerrain::SetTrees(std::vector<TreeInstance> trees) {
  if (trees != terrain->Trees()) terrain->SetTrees(std::move(trees));
}

void TreesTerrain::RemoveTree(int treeId, Vec3 worldPos) {
  std::vector<TreeInstance> trees = terrain->Trees();
  if (treeId < 0 || treeId >= std::ssize(trees)) return;
  // Read before the erase, after which treeId means the next tree.
  const int prototypeIndex = trees[treeId].prototypeIndex;
  trees.erase(trees.begin() + treeId);
  SetTrees(std::move(trees));
  if (NetworkComponent::IsServer()) TreesManager::Instance->SpawnWood(prototypeIndex, worldPos);
}

}  // namespace df
