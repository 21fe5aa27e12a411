#pragma once

#include "platform/terrain/terrain_host.h"

namespace df {

/// Keeps the tiles around its object loaded, while it runs and its "loadMode" is "runtimeAlways".
///
/// Data: "loadMode", "regular" and "impostor" (boxes: {"size": [...]}), "followTransform".
class TerrainLoader final : public Component {
 public:
  enum class LoadMode { disabled, runtimeAlways };

  static void Describe(Type<TerrainLoader>& type);

  /// Whether it is switched on or not.
  void UpdateTerrains();

  LoadMode loadMode = LoadMode::disabled;
  BoundsDouble regular{{}, DVec3(800)};
  BoundsDouble impostor{{}, DVec3(2000)};
  bool followTransform = true;
  RefreshRate refreshRate{300, 2000, 100, 1500};

 private:
  void Update() override;
};

/// Moves the world back under its object when that has gone farther than "threshold" from the origin.
class FloatingOrigin final : public Component {
 public:
  static void Describe(Type<FloatingOrigin>& type) { type.Field("threshold", &FloatingOrigin::threshold); }

  float threshold = 5000;

 private:
  void LateUpdate() override;
};

}  // namespace df
