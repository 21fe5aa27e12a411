/*
 * Answers for the trees of each tile under its id. A TreesTerrain registers itself with
 * AddTerrain; the server then gives it CurrentTrees, from memory if a tree has fallen there,
 * otherwise from the save file, and RequestTrees sends the tile's list to a client. ChopTree adds
 * up damage until a tree falls, and RemoveTree then edits the tile, remembers the thinned list and
 * broadcasts the tree's index. Such an index means the same tree on two peers as long as their
 * lists match, so fellings must be applied in the same order.
 */
#include "game/world/trees/trees_manager.h"

#include "game/records/item_base.h"
#include "game/records/singleton.h"
#include "game/world/loot/items_spawn_manager.h"
#include "game/world/trees/stored_trees.h"
#include "game/world/trees/trees_terrain.h"
#include "platform/core/random.h"
#include "platform/core/workers.h"
#include "platform/storage/save_file.h"
#include "platform/terrain/terrain.h"

namespace df {
namespace {

constexpr const char* kFile = "trees.vkx";
constexpr float kWriteDelay = 2;  // tiles come in crowds
constexpr int kChoppablePrototypes = 2;

template <class To, class From>
std::vector<To> Converted(const std::vector<From>& trees) {
  std::vector<To> converted;
  converted.reserve(trees.size());
  for (const From& it : trees) {
    converted.push_back(
        {it.position, it.widthScale, it.heightScale, it.rotation, it.color, it.lightmapColor, it.prototypeIndex});
  }
  return converted;
}

/// Its place in the list, which changes when one before it falls; -1 when it is gone.
int FindTree(const Terrain& terrain, int lastKnown, Vec3 worldPos) {
  // Fellings move later trees down, so the tree can be at its last known place or before it, not
  // after: known at 7, it is at 6 once number 3 has fallen. The match is exact, so worldPos must
  // be a value from WorldPositionOf.
  for (int i = std::min(lastKnown, static_cast<int>(terrain.Trees().size()) - 1); i >= 0; --i) {
    if (terrain.WorldPositionOf(terrain.Trees()[i]) == worldPos) return i;
  }
  return -1;
}

}  // namespace

REGISTER_COMPONENT(TreesManager);

void TreesManager::SpawnItem::Describe(Type<SpawnItem>& type) {
  type.Field("item", &SpawnItem::item);
  type.Field("spawnCount", &SpawnItem::spawnCount);
}

void TreesManager::CutTreeSpawns::Describe(Type<CutTreeSpawns>& type) {
  type.Field("prototypeIndex", &CutTreeSpawns::prototypeIndex);
  type.Field("items", &CutTreeSpawns::items);
}

void TreesManager::Describe(Type<TreesManager>& type) {
  type.Field("checkDistance", &Self::checkDistance);
  type.Field("treeHealth", &Self::treeHealth);
  type.Field("cutTreeSpawns", &Self::cutTreeSpawns);
}

void TreesManager::OnWake() {
  if (!ClaimInstance(Instance, this)) Log::Warning("Found another Instance");
}

void TreesManager::AddTerrain(int id, TreesTerrain& tt) { terrains.try_emplace(id, tt); }

std::vector<TreeInstance> TreesManager::CurrentTrees(const TreesTerrain& tt) {
  // The file does not learn of fellings, so without this a tile that is unloaded and loaded again
  // would get its felled trees back.
  if (thinned.contains(tt.id)) return thinned.at(tt.id);
  if (!file) file = SaveFile::OpenOrStartAfresh(SaveFile::PathOf(kFile));

  const StoredTrees own{Converted<TreeInstanceSync>(tt.terrain->Trees())};
  const std::string defaultKey = fmt::format("TreesTerrainDefault{}", tt.id);
  if (!file->Has(defaultKey)) {
    file->Save(defaultKey, own);
    // Another new tile within two seconds puts the write off again, so a crowd of them ends in one
    // write.
    CancelCall("WriteFile");
    CallAfter("WriteFile", kWriteDelay, &Self::WriteFile);
  }
  try {
    return Converted<TreeInstance>(file->Load(fmt::format("TreesTerrain{}", tt.id), file->Load(defaultKey, own)).trees);
  } catch (const DataError& error) {
    Log::Warning("{}", error.what());
    return tt.terrain->Trees();
  }
}

void TreesManager::WriteFile() {
  // The copied pointer keeps the SaveFile alive while the worker writes, even if the manager goes
  // first.
  Workers::Run([file = file] { file->Flush(); }, {}, kFile);
}

void TreesManager::RequestTrees(Connection& connection, int id) const {
  if (!RequireServer() || !terrains.contains(id)) return;
  TargetSendTrees.To(connection, id, Converted<TreeInstanceSync>(terrains.at(id)->terrain->Trees()));
}

bool TreesManager::GetTreeInfo(const TreesTerrain& tt, Vec3 point, Vec3& worldPos, int& treeId, float& reach) const {
  worldPos = {};
  treeId = -1;
  reach = checkDistance;
  if (!tt.terrain) return false;
  const std::vector<TreeInstance>& trees = tt.terrain->Trees();
  for (int i = 0; i < std::ssize(trees); ++i) {
    if (trees[i].prototypeIndex < 0 || trees[i].prototypeIndex >= kChoppablePrototypes) continue;
    const Vec3 place = tt.terrain->WorldPositionOf(trees[i]);
    // Height is ignored, and the first match in list order wins, not the nearest.
    if (Length(Vec2(place.x - point.x, place.z - point.z)) > checkDistance) continue;
    worldPos = place;
    treeId = i;
    return true;
  }
  return false;
}

void TreesManager::ChopTree(TreesTerrain& tt, int treeId, Vec3 worldPos, float chopDamage) {
  treeId = FindTree(*tt.terrain, treeId, worldPos);
  if (!RequireServer() || treeId < 0) return;
  // Keyed by position, since the index shifts. An entry that exists keeps its health: from 100,
  // blows of 30 leave 70, 40 and 10, and the fourth fells the tree.
  const auto cut = currentCuts.try_emplace({tt.id, worldPos.x, worldPos.z}, treeHealth).first;
  cut->second -= chopDamage;
  if (cut->second > 0) return;
  currentCuts.erase(cut);
  RemoveTree(tt, treeId, worldPos);
}

void TreesManager::RemoveTree(TreesTerrain& tt, int treeId, Vec3 worldPos) {
  tt.RemoveTree(treeId, worldPos);
  thinned[tt.id] = tt.terrain->Trees();
  if (!IsHost()) RpcRemoveTree(tt.id, treeId);
}

void TreesManager::SpawnWood(int prototypeIndex, Vec3 worldPos) const {
  const auto wood = std::ranges::find(cutTreeSpawns, prototypeIndex, &CutTreeSpawns::prototypeIndex);
  if (wood == cutTreeSpawns.end()) return;
  for (const auto& [item, spawnCount] : wood->items) {
    // At least 1, or a maxStuck of 0 would loop for ever. With 7 to drop and stacks of 3, the
    // items come as 3, 3 and 1.
    const int stack = std::max(1, item->maxStuck);
    for (int left = RandomInt(static_cast<int>(spawnCount.x), static_cast<int>(spawnCount.y)); left > 0;
         left -= stack) {
      ItemsSpawnManager::_instance->DropItem(MakeItem(item, std::min(left, stack)), worldPos + kUp);
    }
  }
}

void TreesManager::OnTargetSendTrees(int id, const std::vector<TreeInstanceSync>& trees) {
  if (terrains.contains(id)) terrains.at(id)->SetTrees(Converted<TreeInstance>(trees));
}

void TreesManager::OnRpcRemoveTree(int id, int treeId) {
  if (terrains.contains(id)) terrains.at(id)->RemoveTree(treeId, {});
}

}  // namespace df
