/*
 * Gives voice chat a button to hold while talking: Update passes the state of the control to
 * SetMic in each frame, and SetMic acts only when that state changes.
 */
#include "game/interface/sound/player_voice.h"

#include "game/interface/ui_manager.h"
#include "platform/device/device.h"
#include "platform/input/controls.h"
#include "platform/net/network.h"
#include "platform/voice/voice_chat.h"

namespace df {

REGISTER_COMPONENT(VoiceChatInitializer);
REGISTER_COMPONENT(PlayerVoice);

void VoiceChatInitializer::OnWake() { Get<VoiceChat>()->StartExternally(); }

// A game of one has nobody to hear it, so it offers no microphone.
void PlayerVoice::OnWake() {
  vpbt = Get<VoiceChat>();
  if (UIManager::Instance) UIManager::Instance->SetMicButton(!Network::IsServer());
  if (Network::IsServer()) {
    SetEnabled(false);
    Destroy();
  }
}

void PlayerVoice::Update() { SetMic(Controls::Held("bMic")); }

void PlayerVoice::SetMic(bool what) {
  // ToggleMute flips the state instead of setting it, so it must run just once per change. A
  // repeated call with the same state therefore ends here.
  if (std::exchange(micEnabled, what) == what) return;
  UIManager::Instance->SetMic(what);
  if (Device::Settings().microphoneAllowed) {
    vpbt->ToggleMute();
  } else if (what) {
    Log::Warning("Voice chat needs the permission android.permission.RECORD_AUDIO, which the settings withhold.");
  }
}

}  // namespace df
