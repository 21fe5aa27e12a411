#pragma once

#include <string>
#include <vector>

namespace df {

/// What a client says about itself as soon as it has connected.
struct CreatePlayerMessage {
  static void Describe(auto& type) {
    type.Field("playerName", &CreatePlayerMessage::playerName);
    type.Field("playerSkin", &CreatePlayerMessage::playerSkin);
    type.Field("playerGestures", &CreatePlayerMessage::playerGestures);
    type.Field("playerId", &CreatePlayerMessage::playerId);
    type.Field("oneSignalId", &CreatePlayerMessage::oneSignalId);
    type.Field("rentSkinLives", &CreatePlayerMessage::rentSkinLives);
    type.Field("rentGestureLives", &CreatePlayerMessage::rentGestureLives);
    type.Field("rentGestureId", &CreatePlayerMessage::rentGestureId);
  }

  std::string playerName;
  std::string playerSkin;
  std::vector<std::string> playerGestures;
  std::string playerId;     ///< the device's id, which is the player's identity in the saves; never log it
  std::string oneSignalId;  ///< where push messages reach the device
  int rentSkinLives = -1;   ///< deaths left of a rented skin; -1 for no limit
  int rentGestureLives = -1;
  int rentGestureId = -1;  ///< the slot that holds the rented gesture
};

}  // namespace df
