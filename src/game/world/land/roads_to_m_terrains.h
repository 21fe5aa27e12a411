#pragma once

#include <span>

#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

namespace df {

/// Marks a fence that `RoadsToMTerrains` is to move off its road.
class TransferObjectMarker final : public Component {
 public:
  static void Describe(Type<TransferObjectMarker>& type) {
    type.Field("oldParentToRemove", &TransferObjectMarker::oldParentToRemove);
  }

  Ref<Object> oldParentToRemove;
};

/// The far end of something placed by hand.
class SecondPoint final : public Component {
 public:
  static void Describe(Type<SecondPoint>& type);

  Ref<Object> secondPoint;
  Vec3 secondPointPos;
};

/// A tool for scenes whose ground and roads are modelled by hand: it moves its children, the roads, under the pieces of
/// ground that they lie on, and merges them there. A road's own children are its side objects.
class RoadsToMTerrains final : public Component {
 public:
  static void Describe(Type<RoadsToMTerrains>& type);

  void PlaceRoads();
  void BakeRoads();
  void GetRoadsBack();
  void MarkAllFences();
  void PlaceFences();

  /// Whether all these points of `child` lie over one piece of ground.
  bool IsOneParent(std::span<const Vec3> vertices, const Object& child) const;
  Ref<Object> GetMTerrain(Vec3 position) const;
  Object& GetRoadHolder(Object& terrain) const;
  static std::vector<Ref<Object>> GetAllMTerrains();

  std::string holderName = "ROADS_HOLDER";
  std::vector<std::string> sideObjectsNames;  ///< those that count as fences
  bool selectedObjects = false;               ///< `PlaceRoads` does nothing
  bool byFirstHit = false;                    ///< a road goes by its first vertex alone
  LayerMask groundLayer;
};

}  // namespace df
