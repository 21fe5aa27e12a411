/*
 * Sets what the player sees on dying, waiting and getting up. SetRespawnTime decides whether the
 * respawn button is shown and NeedWatch whether it can be pressed, so the two may be called in
 * either order.
 */
#include "game/interface/ui_manager.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace df {
namespace {

constexpr float kBarredCaptionAlpha = 0.4f;

}  // namespace

void UIManager::Death() {
  SetBlood(0);
  SetMic(false);
  Unstun();
  StopCraftAndConstr();
}

void UIManager::Respawn() {
  SetBlood(0);
  Unstun();
}

void UIManager::SetRespawnTime(int seconds) {
  // At 1 the timer still shows; at 0 or below the button takes its place.
  const bool ready = seconds < 1;
  respawnButton->GetObject().SetActive(ready);
  respawnTimerLabel->SetActive(!ready);
  canRespawnLabel->SetActive(ready);
  respawnTime->SetText(std::to_string(seconds));
}

void UIManager::NeedWatch(bool ads) {
  // Offline, the ad is waived, so the player can still get up.
  const bool must = ads && Device::IsOnline();
  wakeUp->SetActive(!must);
  wakeUpAds->SetActive(must);
  respawnButton->SetInteractable(!must);
  respawnText->SetAlpha(must ? kBarredCaptionAlpha : 1);
  watchAdButton->SetActive(must);
}

void UIManager::SetWaitingForAds(bool shown, const std::string& text) {
  Log::Message("waiting for ads setted to: {}", shown ? "True" : "False");
  errorTextDie->SetText(text);
  errorTextWakeup->SetText(text);
  waitingForAdsDieScreen->SetActive(shown);
  waitingForAdsWakeupScreen->SetActive(shown);
}

}  // namespace df
