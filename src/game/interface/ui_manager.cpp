/*
 * Sets up the interface's hub when it wakes, keeps it alive between scenes, and tears its panels
 * down again. The first instance to wake becomes Instance and looks up the parts it needs, and
 * OnStart then hides what must not show before there is a player. Button operations and the fire
 * button are passed on to the local player's components, and nothing happens while those are
 * unset. Update drives two things that need a frame's tick, the delayed inventory tiles and the
 * struggle to get free. ForgetPlayer and StopCraftAndConstr are the ways back to a neutral screen.
 */
#include "game/interface/ui_manager.h"

#include "game/building/construct_manager.h"
#include "game/combat/player_attack.h"
#include "game/interface/construction_wheel.h"
#include "game/interface/craft_panel.h"
#include "game/interface/display_weapon.h"
#include "game/interface/gestures/gesture_wheel.h"
#include "game/player/player_gestures.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress.h"
#include "platform/ui/screen_graph.h"
#include "platform/ui/text_field.h"

namespace df {

REGISTER_COMPONENT(UIManager);

// DescribeMenus adds its own share to the same type. Members that are worked out at run time are
// left out of the list, such as itemNameText and defaultCrosshairColor, which OnWake fills in from
// the fields named here.
void UIManager::Describe(Type<UIManager>& type) {
  DescribeMenus(type);
  type.Field("progHealth", &UIManager::progHealth);
  type.Field("progFood", &UIManager::progFood);
  type.Field("progThirst", &UIManager::progThirst);
  type.Field("healing", &UIManager::healing);
  type.Field("progBlood", &UIManager::progBlood);
  type.Field("stunnedCG", &UIManager::stunnedCG);
  type.Field("respawnTime", &UIManager::respawnTime);
  type.Field("respawnTimerLabel", &UIManager::respawnTimerLabel);
  type.Field("canRespawnLabel", &UIManager::canRespawnLabel);
  type.Field("watchAdButton", &UIManager::watchAdButton);
  type.Field("respawnButton", &UIManager::respawnButton);
  type.Field("respawnText", &UIManager::respawnText);
  type.Field("wakeUp", &UIManager::wakeUp);
  type.Field("wakeUpAds", &UIManager::wakeUpAds);
  type.Field("waitingForAdsDieScreen", &UIManager::waitingForAdsDieScreen);
  type.Field("waitingForAdsWakeupScreen", &UIManager::waitingForAdsWakeupScreen);
  type.Field("errorTextDie", &UIManager::errorTextDie);
  type.Field("errorTextWakeup", &UIManager::errorTextWakeup);
  type.Field("itemNameGO", &UIManager::itemNameGO);
  type.Field("crosshair", &UIManager::crosshair);
  type.Field("redCrosshairColor", &UIManager::redCrosshairColor);
  type.Field("optics", &UIManager::optics);
  type.Field("arrows", &UIManager::arrows);
  type.Field("runImage", &UIManager::runImage);
  type.Field("zoomButton", &UIManager::zoomButton);
  type.Field("zoomSprite", &UIManager::zoomSprite);
  type.Field("throwSprite", &UIManager::throwSprite);
  type.Field("throwGunButton", &UIManager::throwGunButton);
  type.Field("flashlightButton", &UIManager::flashlightButton);
  type.Field("laserButton", &UIManager::laserButton);
  type.Field("playGestureButton", &UIManager::playGestureButton);
  type.Field("WC", &UIManager::WC);
  type.Operation("ManualPlayGesture", &UIManager::ManualPlayGesture);
  type.Field("buildButton", &UIManager::buildButton);
  type.Field("mic", &UIManager::mic);
  type.Field("micButton", &UIManager::micButton);
  type.Field("playersCount", &UIManager::playersCount);
  type.Field("displayWeapon", &UIManager::displayWeapon);
  type.Field("inventory", &UIManager::inventory);
  type.Field("CWC", &UIManager::CWC);
  type.Operation("OpenConstructions", &UIManager::OpenConstructions);
  type.Field("buildPanel", &UIManager::buildPanel);
  type.Field("buildPanelButtons", &UIManager::buildPanelButtons);
  type.Field("noteInventoryGo", &UIManager::noteInventoryGo);
  type.Field("noteInventoryText", &UIManager::noteInventoryText);
  type.Field("noteInventoryConfirmButton", &UIManager::noteInventoryConfirmButton);
  type.Field("noteGameGo", &UIManager::noteGameGo);
  type.Field("noteGameText", &UIManager::noteGameText);
  type.Field("phoneNotGo", &UIManager::phoneNotGo);
  type.Field("phoneNotPlayerName", &UIManager::phoneNotPlayerName);
  type.Field("phoneNotMsg", &UIManager::phoneNotMsg);
  type.Field("phoneNotConfirm", &UIManager::phoneNotConfirm);
  type.Operation("CloseNote", &UIManager::CloseNote);
  type.Operation("PhoneNotChangeTo", &UIManager::PhoneNotChangeTo);
  type.Operation("ClosePhoneNotScreen", &UIManager::ClosePhoneNotScreen);
  type.Field("getoutButton", &UIManager::getoutButton);
  type.Field("cursorProgress", &UIManager::cursorProgress);
  type.Field("getoutBack", &UIManager::getoutBack);
  type.Field("punchForce", &UIManager::punchForce);

  type.Operation("WannaReload", &UIManager::WannaReload);
  type.Operation("DisableCrosshair", &UIManager::DisableCrosshair);
  type.Operation("SetInventoryOpen", &UIManager::SetInventoryOpen);
  type.Operation("WannaDropAllFromPants", &UIManager::WannaDropAllFromPants);
  type.Operation("WannaDropAllFromBackpack", &UIManager::WannaDropAllFromBackpack);
  type.Operation("SetRedCrosshair", &UIManager::SetRedCrosshair);
}

void UIManager::OnWake() {
  // A second hub gives way to the first: it leaves before it touches Instance or looks anything
  // up, so references to the first one stay valid.
  if (Instance) {
    GetObject().SetActive(false);
    return GetObject().Destroy();
  }
  Instance = this;
  GetObject().Persist();
  itemNameText = itemNameGO->Child(0).Get<Label>();
  // The normal colour is read here, before SetRedCrosshair can change it. Read later, it might be
  // the red one, and the crosshair would then never turn back.
  defaultCrosshairColor = crosshair->GetColor();
  FindBodySlots();
}

void UIManager::OnStart() {
  DisableItemName();
  // Hiding both signs matches arrowsEnabled, which starts as false. SetArrows ignores a call that
  // does not change that flag, so a sign left visible here would survive SetArrows(false).
  arrows->SetActive(false);
  runImage->SetActive(false);
  displayWeapon->Hide();
}

void UIManager::Update() {
  // Counts down once per frame and places the tiles on the frame that reaches zero: with needWait
  // at 2, the first Update leaves 1 and the second places them. At zero it rests, so the tiles are
  // placed once per wait.
  if (needWait > 0 && --needWait == 0) PlaceWaitingTiles();
  if (canGetout) UpdateGetout();
}

void UIManager::ManualPlayGesture() {
  if (PG) PG->CmdManualPlay();
}

void UIManager::WannaReload() {
  if (PA) PA->WannaManualReload();
}

void UIManager::OnHold() {
  if (PA) PA->OnHold();
}

void UIManager::OnUp() {
  if (PA) PA->OnUp();
}

void UIManager::ForgetPlayer() {
  PI = nullptr;
  PC = nullptr;
  PA = nullptr;
  PAnim = nullptr;
  PS = nullptr;
  PG = nullptr;
  // Comes after the references are cleared, so the panels close with no player set. It also resets
  // canGetout, which stops UpdateGetout, and hides the struggle bar.
  SetGetout(false);
}

// SetGetout calls this both when the player is caught and when he is let go, so each step has to
// tolerate having nothing to close. An unconfirmed note or phone message is dropped, because
// closing those screens clears their text and their handlers.
void UIManager::StopCraftAndConstr() {
  StopBuildAction();
  DisableMarkBuildPanel();
  CloseNote();
  ClosePhoneNotScreen();
  // A curMarkupId of -1 means that there is no markup to clear.
  if (ConstructManager::Instance && ConstructManager::curMarkupId != -1) ConstructManager::Instance->ClearMarkup();
  if (CraftPanel::Instance) CraftPanel::Instance->ResetCraft();
  SetInventoryOpen(false);
  ScreenGraph::Send("ClosePanels");
}

}  // namespace df
