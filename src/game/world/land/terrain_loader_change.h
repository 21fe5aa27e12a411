#pragma once

#include "platform/terrain/terrain_host.h"

namespace df {

/// Presets of the box within which the local player has tiles loaded, for controls to call. They are half sizes.
class TerrainLoaderChange final : public Component {
 public:
  enum class Preset { none, near, far };

  static void Describe(Type<TerrainLoaderChange>& type);

  /// The preset of the local player's box; nothing without a local player.
  std::optional<Preset> Chosen() const;

  void SetStandart() { Apply(standartBounds, true); }
  void Set100() { Apply(bounds100, true); }

  /// Puts the box below the world, so that no tile is loaded.
  void Set0() { Apply(bounds0, false); }

 private:
  static void Apply(DVec3 halfSize, bool follow);

  DVec3 standartBounds{400};
  DVec3 bounds100{100};
  DVec3 bounds0{0};
};

/// Shows which of the presets' buttons is the one in force, by its mark.
class LandDistanceMarks final : public Component {
 public:
  static void Describe(Type<LandDistanceMarks>& type);

 private:
  void Update() override;

  Ref<Object> none;
  Ref<Object> near;
  Ref<Object> far;
};

}  // namespace df
