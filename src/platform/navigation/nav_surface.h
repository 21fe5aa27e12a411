#pragma once

#include "platform/navigation/nav_builder.h"
#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

namespace df {

/// Holds navigation data, and makes it the peer's mesh when told to. There is one mesh at a time.
///
/// Data: "bakedFile", the content file that `AddBakedData` reads, and "layers", those whose colliders shape a bake.
class NavSurface final : public Component {
 public:
  static void Describe(Type<NavSurface>& type);

  /// Adds the solid colliders, links and volumes on and below `root` that are switched on, whether they have woken or
  /// not. It leaves out what has a `NavModifier`, and trunks.
  static void Collect(const Object& root, LayerMask layers, NavSources& into);

  /// With no data, nothing is added.
  void AddData();
  void AddBakedData();
  void RemoveData();

  /// Bakes what the loaded scenes have within `area` on a worker, and sets `data` when that is done.
  void BuildInBackground(const Bounds& area);

  std::shared_ptr<const NavData> data;

 private:
  void OnDisable() override { RemoveData(); }

  std::string bakedFile;
  LayerMask layers = LayerMask::All();
  const NavData* added = nullptr;
};

/// Keeps its object and all below it out of a bake: a door, or anything else that moves.
class NavModifier final : public Component {};

/// A box ("center", "size") in which a bake makes nothing walkable.
class NavModifierVolume final : public Component {
 public:
  static void Describe(Type<NavModifierVolume>& type);

  Vec3 center;
  Vec3 size{1};
};

/// A way that is baked in where there is no floor: from "start" to "end", in the object's space.
class NavLink final : public Component {
 public:
  static void Describe(Type<NavLink>& type);

  Vec3 start;
  Vec3 end;
  bool bothWays = true;
};

/// A box ("center", "size") that agents go around while it is switched on, from a few frames after each change.
class NavObstacle final : public Component {
 public:
  static void Describe(Type<NavObstacle>& type);

  void SetBox(Vec3 newCenter, Vec3 newSize);

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnPoseChanged() override;
  void Refresh();

  Vec3 center;
  Vec3 size{1};
};

}  // namespace df
