#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/records/player_item.h"
#include "platform/core/type.h"

namespace df {

/// A building in its category's save file. What the four lists mean is each type's own, and part of the file format.
struct BuildingSave {
  static void Describe(Type<BuildingSave>& type) {
    type.Field("pos", &BuildingSave::pos);
    type.Field("rot", &BuildingSave::rot);
    type.Field("health", &BuildingSave::health);
    type.Field("builded", &BuildingSave::builded);
    type.Field("ints", &BuildingSave::ints);
    type.Field("bools", &BuildingSave::bools);
    type.Field("vectors", &BuildingSave::vectors);
    type.Field("strings", &BuildingSave::strings);
    type.Field("storageItems", &BuildingSave::storageItems);
    type.Field("despawnTime", &BuildingSave::despawnTime);
  }

  Vec3 pos;
  Quat rot;
  int health = 0;
  bool builded = false;
  std::vector<int> ints;
  std::vector<bool> bools;
  std::vector<Vec3> vectors;
  std::vector<std::string> strings;
  std::optional<PlayerItems> storageItems;
  int despawnTime = -1;  ///< a second of the server's clock; -1 for never
};

/// One category's buildings by id.
using BuildingTable = std::map<std::uint32_t, BuildingSave>;

}  // namespace df
