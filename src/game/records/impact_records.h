#pragma once

#include <string>

#include "game/records/damage_kinds.h"
#include "platform/core/math.h"

// Both travel as `std::shared_ptr`.

namespace df {

/// A hit, for every client to show.
struct SpawnImpactInfo {
  static void Describe(auto& type) {
    type.Field("tagOverride", &SpawnImpactInfo::tagOverride);
    type.Field("tag", &SpawnImpactInfo::tag);
    type.Field("layer", &SpawnImpactInfo::layer);
    type.Field("point", &SpawnImpactInfo::point);
    type.Field("normal", &SpawnImpactInfo::normal);
    type.Field("isHead", &SpawnImpactInfo::isHead);
    type.Field("wepType", &SpawnImpactInfo::wepType);
  }

  int tagOverride = -1;  ///< anything but -1 shows wood chips
  std::string tag;
  int layer = 0;
  Vec3 point;
  Vec3 normal;
  bool isHead = false;
  int wepType = 0;  ///< 0 for a swing or a throw, 1 for anything else
};

struct SpawnDecalInfo {
  static void Describe(auto& type) {
    type.Field("tag", &SpawnDecalInfo::tag);
    type.Field("point", &SpawnDecalInfo::point);
    type.Field("normal", &SpawnDecalInfo::normal);
    type.Field("decalId", &SpawnDecalInfo::decalId);
  }

  std::string tag;
  Vec3 point;
  Vec3 normal;
  AllDecals decalId = AllDecals::poop;
};

}  // namespace df
