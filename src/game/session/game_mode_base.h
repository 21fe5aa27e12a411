#pragma once

#include "platform/core/data_asset.h"
#include "platform/scene/template.h"

namespace df {

/// The rules that a server plays by, from "modes/<name>.json".
struct GameModeBase : DataAsset {
  static void Describe(Type<GameModeBase>& type) {
    type.Field("allowVotes", &GameModeBase::allowVotes);
    type.Field("respawnPlayerTime", &GameModeBase::respawnPlayerTime);
    type.Field("GamemodeManagers", &GameModeBase::GamemodeManagers);
    type.Field("ServerOnlyStuff", &GameModeBase::ServerOnlyStuff);
  }

  bool allowVotes = false;
  int respawnPlayerTime = 10;  ///< seconds

  /// Both are spawned, in this order, once the map has loaded.
  Template GamemodeManagers;
  Template ServerOnlyStuff;
};

}  // namespace df
