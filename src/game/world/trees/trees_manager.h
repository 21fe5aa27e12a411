#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "game/records/tree_instance_sync.h"
#include "platform/net/network_component.h"
#include "platform/terrain/terrain_data.h"

namespace df {

class SaveFile;
class TreesTerrain;
struct ItemBase;

/// The server's word on the trees of every tile: it counts the chops, fells a tree for everybody and drops its wood.
/// Peers name a tree by its place in its tile's list. Felled trees are back when the server starts again.
class TreesManager final : public NetworkComponent {
  using Self = TreesManager;

 public:
  static inline PeerLocal<Ref<TreesManager>> Instance;

  static void Describe(Type<TreesManager>& type);

  TargetCall<int, std::vector<TreeInstanceSync>> TargetSendTrees{this, &Self::OnTargetSendTrees};
  ObserversCall<int, int> RpcRemoveTree{this, &Self::OnRpcRemoveTree};

  /// The first tile with an id stays.
  void AddTerrain(int id, TreesTerrain& tt);
  void RemoveTerrain(int id) { terrains.erase(id); }

  // On the server.

  /// The trees that stand on a tile now, also when it has been unloaded since one fell.
  std::vector<TreeInstance> CurrentTrees(const TreesTerrain& tt);
  void RequestTrees(Connection& connection, int id) const;

  /// The tree that can be chopped at that point, and how near to it a blow must land.
  bool GetTreeInfo(const TreesTerrain& tt, Vec3 point, Vec3& worldPos, int& treeId, float& reach) const;

  /// Strikes the tree at `worldPos`, if it still stands.
  void ChopTree(TreesTerrain& tt, int treeId, Vec3 worldPos, float chopDamage);
  void RemoveTree(TreesTerrain& tt, int treeId, Vec3 worldPos);
  void SpawnWood(int prototypeIndex, Vec3 worldPos) const;

 private:
  struct SpawnItem {
    static void Describe(Type<SpawnItem>& type);

    const ItemBase* item = nullptr;
    Vec2 spawnCount;  // the upper bound is never reached
  };

  struct CutTreeSpawns {
    static void Describe(Type<CutTreeSpawns>& type);

    int prototypeIndex = 0;
    std::vector<SpawnItem> items;
  };

  void OnWake() override;
  void OnTargetSendTrees(int id, const std::vector<TreeInstanceSync>& trees);
  void OnRpcRemoveTree(int id, int treeId);
  void WriteFile();

  std::map<int, Ref<TreesTerrain>> terrains;
  float checkDistance = 0.3f;
  std::map<std::tuple<int, float, float>, float> currentCuts;  // health left, by tile, x and z
  float treeHealth = 100;
  std::vector<CutTreeSpawns> cutTreeSpawns;

  std::map<int, std::vector<TreeInstance>> thinned;  // of the tiles that have lost a tree
  std::shared_ptr<SaveFile> file;
};

}  // namespace df
