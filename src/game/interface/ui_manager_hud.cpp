/*
 * Shows the player's condition and the signs and buttons of play, mostly by switching objects on
 * and off as callers ask. A little state is kept between calls: the item's name, whether the
 * arrows show, and how far the player has struggled free. SetGetout starts or ends that struggle,
 * and UpdateGetout then runs each frame for as long as canGetout is set. The bar at the cursor
 * also serves building actions, so SetGetout stops those first.
 */
#include "game/interface/ui_manager.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "platform/core/strings.h"
#include "platform/input/controls.h"
#include "platform/ui/progress.h"

namespace df {
namespace {

constexpr float kStunFadeTime = 0.5f;
constexpr int kRedCrosshairFrames = 3;

}  // namespace

void UIManager::SetMainStats(int health, int food, int thirst) {
  progHealth->SetValue(static_cast<float>(health));
  progFood->SetValue(static_cast<float>(food));
  progThirst->SetValue(static_cast<float>(thirst));
}

void UIManager::SetHealing(bool on) { healing->SetActive(on); }

void UIManager::SetBlood(float strength) {
  // The target is compared with the clamped strength, so 1.4 counts as 1 and is skipped if the bar
  // is already heading for 1.
  if (progBlood->Target() != Clamp01(strength)) progBlood->SetProgress(strength);
}

void UIManager::Stun() { stunnedCG->FadeTo(1, kStunFadeTime); }
void UIManager::Unstun() { stunnedCG->FadeTo(0, kStunFadeTime); }

void UIManager::SetItemName(const std::string& name) {
  itemName = name;
  // Each word gets a line of its own, while itemName keeps the name as it was given.
  itemNameText->SetText(ReplaceAll(itemName, " ", "\n"));
  itemNameGO->SetActive(true);
  EnableCrosshair();
}

void UIManager::DisableItemName() {
  itemNameGO->SetActive(false);
  DisableCrosshair();
}

void UIManager::EnableCrosshair() { crosshair->GetObject().SetActive(true); }
void UIManager::DisableCrosshair() { crosshair->GetObject().SetActive(false); }

void UIManager::SetRedCrosshair() {
  crosshair->SetColor(redCrosshairColor);
  // A repeated call gets its full three frames of red. If the earlier routine went on, a call two
  // frames after the first would lose its colour one frame later.
  setBackCrosshairColorCor.Stop();
  setBackCrosshairColorCor = StartRoutine(SetBackCrosshairColor());
}

Routine UIManager::SetBackCrosshairColor() {
  for (int frame = 0; frame < kRedCrosshairFrames; ++frame) co_await EndOfFrame();
  crosshair->SetColor(defaultCrosshairColor);
}

void UIManager::SetZoomCrosshair(bool on, const ItemBase* item) {
  // Switching off hides every overlay, so the caller need not know which one was up. Switching on
  // hides nothing, and looks for an entry that equals the item's whole flag value; without one, no
  // overlay appears.
  if (!on || !item) {
    for (const auto& overlay : optics) overlay.second->SetActive(false);
  } else if (const auto overlay = optics.find(item->attachOptics.bits); overlay != optics.end()) {
    overlay->second->SetActive(true);
  }
}

void UIManager::SetArrows(bool on) {
  if (std::exchange(arrowsEnabled, on) == on) return;
  arrows->SetActive(on);
  runImage->SetActive(on);
}

void UIManager::SetZoomSprite() { zoomButton->SetSprite(zoomSprite); }
void UIManager::SetThrowSprite() { zoomButton->SetSprite(throwSprite); }
void UIManager::SetThrowGunButton(bool shown) { throwGunButton->SetActive(shown); }
void UIManager::SetFlashlightButton(bool shown) { flashlightButton->SetActive(shown); }
void UIManager::SetLaserButton(bool shown) { laserButton->SetActive(shown); }
void UIManager::SetPlayGestureButton(bool shown) { playGestureButton->SetActive(shown); }
void UIManager::SetBuildButton(bool shown) { buildButton->SetActive(shown); }

void UIManager::SetBuildTurns(bool shown) {
  for (const std::string_view name : {"BuildRotateLeft", "BuildRotateRight"}) {
    if (const Ref<Object> button = buildButton->Find(name)) button->SetActive(shown);
  }
}
void UIManager::SetMic(bool shown) { mic->SetActive(shown); }
void UIManager::SetMicButton(bool shown) { micButton->SetActive(shown); }
void UIManager::SetPlayersCount(const std::string& text) { playersCount->SetText(text); }

void UIManager::SetGetout(bool held) {
  getoutButton->SetActive(held);
  canGetout = held;
  // Runs after canGetout is set, because ending a building action uses it to decide whether the
  // bar stays, and before the bar is prepared below, because it stops the bar's animation.
  StopCraftAndConstr();
  const bool struggling = held && PS && !PS->isDead;
  cursorProgress->GetObject().SetActive(struggling);
  if (!struggling) return;
  cursorProgress->duration = 1;
  getoutProgress = 0;
  SetGetoutProgress();
}

void UIManager::SetGetoutProgress() { cursorProgress->SetProgressAtOnce(getoutProgress); }

void UIManager::UpdateGetout() {
  if (Controls::Clicked("bGetout") && PS) {
    PS->CmdGetOutPunch();
    getoutProgress += punchForce;
  }
  // Progress drains all the time and never drops below zero. With the default values, a punch in a
  // frame of 0.05 seconds leaves 0 + 0.1 - 0.01 = 0.09, and more than two punches a second are
  // needed to gain ground.
  getoutProgress = std::max(0.f, getoutProgress - getoutBack * Clock::Delta());
  SetGetoutProgress();
}

}  // namespace df
