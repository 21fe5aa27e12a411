#pragma once

#include "platform/net/network_component.h"

namespace df {

/// Answers a player's questions about what he can do with what he carries.
class PlayerCraft final : public NetworkComponent {
  using Self = PlayerCraft;

 public:
  /// Each is answered only if the door is at rest and the key that fits it is in the player's hands.
  Command<int> CmdCheckLockpinkDoor{this, &Self::OnCmdCheckLockpinkDoor};
  Command<int> CmdCheckCardDoor{this, &Self::OnCmdCheckCardDoor};
  TargetCall<int, int> TargetHasKeyForDoor{this, &Self::OnTargetHasKeyForDoor};

 private:
  void OnCmdCheckLockpinkDoor(int doorId);
  void OnCmdCheckCardDoor(int doorId);
  void OnTargetHasKeyForDoor(int doorId, int keyItemId);
};

}  // namespace df
