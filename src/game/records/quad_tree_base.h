#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace df {

/// A rectangle of the plane that holds its lower edges but not its upper ones.
struct PlaneRect {
  static void Describe(Type<PlaneRect>& type);

  bool Contains(Vec2 point) const {
    return x <= point.x && point.x < x + width && y <= point.y && point.y < y + height;
  }
  bool Overlaps(const PlaneRect& o) const {
    return o.x + o.width > x && o.x < x + width && o.y + o.height > y && o.y < y + height;
  }

  float x = 0, y = 0, width = 0, height = 0;
};

/// A node of a quadtree that finds the components inside a rectangle. The root lies in a scene; nodes are made as
/// needed and stay. Positions are read anew at every test.
class QuadTreeBase final : public Component {
 public:
  static void Describe(Type<QuadTreeBase>& type);

  /// False when it lies outside the bounds.
  bool Insert(Component& obj);
  bool Remove(const Component& obj);
  std::vector<Ref<Component>> RetrieveObjectsInArea(const PlaneRect& area) const;
  /// The same into `found`, which it empties first, so that a caller who asks often keeps its storage.
  void RetrieveObjectsInArea(const PlaneRect& area, std::vector<Ref<Component>>& found) const;
  /// What the two searches would find, each in its own list, walking the tree and reading each position once.
  void RetrieveObjectsInAreas(const PlaneRect& first, const PlaneRect& second, std::vector<Ref<Component>>& inFirst,
                              std::vector<Ref<Component>>& inSecond) const;
  void Clear();

  /// Those held by this node itself.
  int ObjectsCount() const { return static_cast<int>(objects.size()); }
  Vec2 GetObjPos(Vec3 originPoint) const { return {originPoint.x, is3D ? originPoint.z : originPoint.y}; }

 private:
  void OnWake() override;
  void OnStart() override;
  void OnDestroy() override;

  void Init(QuadTreeBase& treeRoot);
  void Split();
  Ref<QuadTreeBase> CreateChildNode(int childLevel, const PlaneRect& childBounds);
  void Collect(const PlaneRect& area, std::vector<Ref<Component>>& found) const;
  void CollectBoth(const PlaneRect& first, const PlaneRect& second, std::vector<Ref<Component>>& inFirst,
                   std::vector<Ref<Component>>& inSecond) const;
  void KeepFirstOfEach(std::vector<Ref<Component>>& found) const;
  Routine UpdatePositionsCor();
  void UpdateObjectPositions(std::vector<Ref<Component>>& movedObjects);

  int maxLevels = 5;
  PlaneRect bounds;
  float minNodeSize = 1;
  bool is3D = false;             // the plane is (x, z), not (x, y)
  bool updatePositions = false;  // the root moves what has left its node, twice a second
  int listCapacity = 100;

  int level = 0;
  std::vector<Ref<Component>> objects;
  std::vector<Ref<QuadTreeBase>> nodes;  // none, or north-east, north-west, south-west and south-east
  Ref<QuadTreeBase> root;
  mutable std::vector<const Component*> sorted;  // storage for telling whether a search found one twice
};

/// Gives one tree to its users. The last holder of a kind to wake wins.
template <class Self>
class QuadTreeHolder : public Component {
 public:
  static inline PeerLocal<Ref<Self>> Instance;

  static void Describe(Type<Self>& type) { type.Field("quad", &QuadTreeHolder::quad); }
  QuadTreeBase& Tree() const { return *quad; }

 private:
  void OnWake() override { Instance = static_cast<Self*>(this); }

  Ref<QuadTreeBase> quad;
};

class QTref_Enemies final : public QuadTreeHolder<QTref_Enemies> {};
class QTref_EnemiesSpawners final : public QuadTreeHolder<QTref_EnemiesSpawners> {};
class QTref_ItemsSpawners final : public QuadTreeHolder<QTref_ItemsSpawners> {};
class QuadTreeRef final : public QuadTreeHolder<QuadTreeRef> {};

}  // namespace df
