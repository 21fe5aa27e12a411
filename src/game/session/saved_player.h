#pragma once

#include <optional>
#include <string>

#include "game/records/player_item.h"
#include "platform/core/type.h"

namespace df {

/// A player in the save file. A dead one has only the id, the two flags and the status.
struct SavedPlayer {
  enum class PlayerStatus {
    disconnecting,  ///< has left, and the lying body may still be in the world
    saved
  };

  static void Describe(Type<SavedPlayer>& type) {
    type.Field("uniqueId", &SavedPlayer::uniqueId);
    type.Field("savedPos", &SavedPlayer::savedPos);
    type.Field("savedRot", &SavedPlayer::savedRot);
    type.Field("playerItems", &SavedPlayer::playerItems);
    type.Field("backpackItems", &SavedPlayer::backpackItems);
    type.Field("health", &SavedPlayer::health);
    type.Field("food", &SavedPlayer::food);
    type.Field("thirst", &SavedPlayer::thirst);
    type.Field("inBunker", &SavedPlayer::inBunker);
    type.Field("isDead", &SavedPlayer::isDead);
    type.Field("needWatchAd", &SavedPlayer::needWatchAd);
    type.Field("status", &SavedPlayer::status);
  }

  std::string uniqueId;
  Vec3 savedPos;
  Quat savedRot;
  std::optional<PlayerItems> playerItems;
  std::optional<PlayerItems> backpackItems;  ///< none when no backpack is worn
  int health = 0;
  int food = 0;
  int thirst = 0;
  bool inBunker = false;
  bool isDead = false;
  bool needWatchAd = false;
  PlayerStatus status = PlayerStatus::saved;
};

}  // namespace df
