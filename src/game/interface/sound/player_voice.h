#pragma once

#include "platform/scene/component.h"

namespace df {

class VoiceChat;

/// Starts the voice chat on the game's connection.
class VoiceChatInitializer final : public Component {
 private:
  void OnWake() override;
};

/// Push to talk: the player is heard while the microphone button is held. Where a server runs, it removes itself.
class PlayerVoice final : public Component {
 private:
  void OnWake() override;
  void Update() override;
  void SetMic(bool what);

  Ref<VoiceChat> vpbt;
  bool micEnabled = false;
};

}  // namespace df
