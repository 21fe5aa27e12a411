// The panels of what the player looks at in the world: a blueprint to build, a building's actions, a door's key, and
// the screens of notes and of a trip wire's phone. They show what the server's counts allow and send requests; the
// server decides.

#include "game/building/building_base.h"
#include "game/building/construct_manager.h"
#include "game/building/player_craft.h"
#include "game/building/types/building_note.h"
#include "game/interface/construction_wheel.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_animations.h"
#include "game/player/player_control_client.h"
#include "game/player/player_info.h"
#include "game/player/player_stats.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "platform/core/random.h"
#include "platform/localization/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"
#include "platform/ui/progress.h"
#include "platform/ui/text_field.h"

namespace df {
namespace {

constexpr int kRareLabelChance = 5;  // percent of mark panels that say it another way
constexpr int kPanelFrames = 3;      // frames between the server's counts and the action panel

// These three rely on the order of a button's children and dereference what they find, so every
// button in buildPanelButtons needs all three children, even where the icon and count stay hidden.
Label& LabelOf(Button& button) { return *button.GetObject().Child(0).Get<Label>(); }
Picture& IconOf(Button& button) { return *button.GetObject().Child(1).Get<Picture>(); }
Label& CountOf(Button& button) { return *button.GetObject().Child(2).Get<Label>(); }

void ShowIcon(Button& button, bool shown) {
  button.GetObject().Child(1).SetActive(shown);
  button.GetObject().Child(2).SetActive(shown);
}

}  // namespace

// Also false without a player, and while a building action runs, so no new panel is set up until
// that action has ended or been stopped.
bool UIManager::CanAct() const { return PS && PS->canMove && !buildActionCorRun; }

Ref<Object> UIManager::LookedAt() const {
  const Ref<PlayerControlClient> player = PI ? PI->Get<PlayerControlClient>() : nullptr;
  return player ? player->lastRaycasted : nullptr;
}

// Only clears the wheel and asks the server. The wheel is shown by ShowConstructions, which
// OpenConstructionsCallback starts.
void UIManager::OpenConstructions() {
  if (!PC || !CWC) return;
  CWC->ResetAll();
  PC->CmdOpenConstructions();
}

void UIManager::OpenConstructionsCallback() { StartRoutine(ShowConstructions()); }

Routine UIManager::ShowConstructions() {
  co_await NextFrame();
  // Checked again because the player may have been forgotten during the frame of waiting.
  if (!PC || !CWC) co_return;
  CWC->ResetCan();
  allConstructions = ItemsDatabase::_instance->constructions;
  for (int i = 0; i < std::ssize(allConstructions); ++i) {
    // The index is what links a wheel entry to its construction, so allConstructions has to keep
    // the order in which the wheel was filled.
    CWC->SetCanBeConstructed(i, PC->CanBeConstructed(*allConstructions[i]));
  }
  CWC->Show();
}

// Uses the first button to build, the second to cancel, and hides the rest. If the player lacks
// the material, the build button still shows what is needed but is greyed out and gets no handler.
void UIManager::SetupMarkBuildPanel(const ConstructionBase::ConstrMaterials& material, int constrId, Vec3 pos, Quat rot,
                                    std::optional<Vec3> twpos, std::optional<Quat> twrot, const std::string& overTag) {
  if (!CanAct() || !PC || !material.material) return;
  // Clears the handlers of the panel shown before, so it has to come ahead of every clicked.Add
  // below.
  DisableMarkBuildPanel();
  const bool has = PC->PlayerHasItems(*material.material, material.count);

  Button& place = *buildPanelButtons.at(0);
  place.SetInteractable(has);
  LabelOf(place).SetKey(RandomInt(0, 101) <= kRareLabelChance ? "UI/GameBuild/Place2" : "UI/GameBuild/Place");
  if (has) {
    // The handler runs later, so it takes the material's id and count as plain numbers, and copies
    // of the place and the tag, instead of holding on to the reference passed in.
    const int matId = material.material->itemID, matCount = material.count;
    place.clicked.Add(this, [=, this] {
      if (ConstructManager::Instance) ConstructManager::Instance->ClearSingleMark();
      if (PC) PC->CmdSpawnMarkupBuilding(matId, matCount, constrId, pos, rot, twpos, twrot, overTag);
      DisableMarkBuildPanel();
    });
  }
  IconOf(place).SetSprite(material.material->pIcon);
  CountOf(place).SetText("x" + std::to_string(material.count));
  ShowIcon(place, true);
  place.GetObject().SetActive(true);

  Button& cancel = *buildPanelButtons.at(1);
  cancel.SetInteractable(true);
  cancel.clicked.Add(this, [this] {
    if (ConstructManager::Instance) ConstructManager::Instance->ClearSingleMark();
    DisableMarkBuildPanel();
  });
  LabelOf(cancel).SetKey("UI/Main/Cancel");
  ShowIcon(cancel, false);
  cancel.GetObject().SetActive(true);

  for (std::size_t i = 2; i < buildPanelButtons.size(); ++i) buildPanelButtons[i]->GetObject().SetActive(false);
  isMarkPanelEnabled = true;
  buildPanel->SetActive(true);
}

// A note's words go with the panel, and also when the player looks away before its panel has come.
void UIManager::DisableMarkBuildPanel() {
  noteGameText->SetText("");
  noteGameGo->SetActive(false);
  // The note above is cleared even when no panel is open. The rest is needed only if one of the
  // two flags is set, so whoever shows the panel must set its flag, or its handlers would stay on
  // the buttons.
  if (!isBuildPanelEnabled && !isMarkPanelEnabled) return;
  for (const Ref<Button>& button : buildPanelButtons) button->clicked.Clear();
  buildPanel->SetActive(false);
  isBuildPanelEnabled = false;
  isMarkPanelEnabled = false;
}

// The door is then offered afresh, so that the key can be turned back without looking away.
void UIManager::SetupDoorPanel(int doorId, int keyItemId) {
  if (!CanAct()) return;
  const ItemBase* key = ItemsDatabase::GetItemById(keyItemId);
  if (!key) return;
  DisableMarkBuildPanel();
  Button& use = *buildPanelButtons.at(0);
  use.SetInteractable(true);
  LabelOf(use).SetText(key->name);
  IconOf(use).SetSprite(key->pIcon);
  CountOf(use).SetText("  ");
  ShowIcon(use, true);
  use.GetObject().SetActive(true);
  use.clicked.Add(this, [this, doorId, key] {
    // The item's name and icon are shown whatever it is, but a click does something only for a
    // key, and the key's type picks the request: a card and a lockpick each have their own.
    if (!PI || key->eType != EquipmentType::key) return;
    if (key->keyType == KeyType::card) PI->CmdDoorCardInteract(doorId);
    if (key->keyType == KeyType::lockpick) PI->CmdDoorLockpickInteract(doorId);
    DisableMarkBuildPanel();
    PI->Get<PlayerControlClient>()->ForgetLastRaycasted();
  });
  for (std::size_t i = 1; i < buildPanelButtons.size(); ++i) buildPanelButtons[i]->GetObject().SetActive(false);
  // A door shares the flag of the blueprint panel, so SetupBuildPanelCallback treats both alike.
  isMarkPanelEnabled = true;
  buildPanel->SetActive(true);
}

// Notes who acts, on which building and what was being looked at, then asks for the counts.
// BuildActionPanel later compares the look with objectGoID, so all three are stored before the
// request goes out. The note's words need no counts and appear at once.
void UIManager::SetupBuildPanel(int playerObjectId, BuildingBase& building) {
  if (!CanAct() || building.IsBusy() || !PC) return;
  _netId = playerObjectId;
  _bb = &building;
  objectGoID = LookedAt();
  ShowNoteText();
  PC->CmdFillItems();
}

void UIManager::RefreshBuildPanel(const BuildingBase& building) {
  // A building that is not the one last set up is ignored, and so is one the player has looked
  // away from, so a change elsewhere causes no request.
  if (_bb.Get() != &building || !objectGoID || LookedAt() != objectGoID || !PC) return;
  PC->CmdFillItems();
}

// A placed note keeps its words on screen for as long as it is looked at, whatever the panel does meanwhile.
void UIManager::ShowNoteText() {
  const Ref<Object> looked = LookedAt();
  // The look must still be the one stored by SetupBuildPanel. Otherwise the note is null, and the
  // two lines below empty the text and hide it.
  const Ref<BuildingNote> note = _bb && looked && looked == objectGoID ? _bb->Get<BuildingNote>() : nullptr;
  noteGameText->SetText(note ? note->Text() : "");
  noteGameGo->SetActive(static_cast<bool>(note));
}

void UIManager::SetupBuildPanelCallback() {
  // A blueprint or door panel is still open, so the look that led to it is forgotten before the
  // building's panel is prepared.
  if (isMarkPanelEnabled) {
    if (const Ref<PlayerControlClient> player = PI ? PI->Get<PlayerControlClient>() : nullptr) {
      player->ForgetLastRaycasted();
    }
  }
  // A second answer within the waiting frames replaces the first: the wait starts over and the
  // panel is built once, from the latest counts.
  buildPanelBuild.Stop();
  buildPanelBuild = StartRoutine(BuildActionPanel());
}

Routine UIManager::BuildActionPanel() {
  for (int frame = 0; frame < kPanelFrames; ++frame) co_await NextFrame();
  DisableMarkBuildPanel();
  const Ref<Object> looked = LookedAt();
  // Several frames have passed since the counts came and more since they were asked for, so the
  // look, the building and the player are all checked again. If any has changed, the old panel
  // stays closed and no new one opens.
  if (!looked || looked != objectGoID || !_bb || !_bb.SameUse() || _bb->IsDestroyed() || !PC) co_return;
  // DisableMarkBuildPanel has just wiped the note's words, so they are put back here.
  ShowNoteText();

  std::vector<BuildingBase::BuildingAction> actions = _bb->GetActions();
  std::size_t index = 0;
  for (BuildingBase::BuildingAction& action : actions) {
    if (index >= buildPanelButtons.size()) {
      Log::Error("The build panel has too few buttons for the actions of {}", _bb->GetObject().Name());
      break;
    }
    Button& button = *buildPanelButtons[index++];
    LabelOf(button).SetText(action.name);
    bool possible = true;
    int count = action.count;
    if (action.item) {
      possible = PC->PlayerHasItems(*action.item, action.count);
      const int held = PC->GetItemCount(action.item->itemID);
      // An action that takes an amount can go ahead with less than it asks for. If it wants 10 and
      // the player holds 4, the button shows x4, stays enabled and passes 4 on. With none held, or
      // for an action without an amount, it shows x10 and is disabled.
      if (!possible && action.intAction && held > 0) {
        count = held;
        possible = true;
      }
      CountOf(button).SetText("x" + std::to_string(count));
      IconOf(button).SetSprite(action.item->quickAccess ? action.item->qaIcon : action.item->pIcon);
      ShowIcon(button, true);
    } else {
      ShowIcon(button, false);
    }
    button.SetInteractable(possible);
    if (possible) {
      // The handler keeps its own action and the count worked out above, because the list is gone
      // once this routine ends. The move comes last, after everything else in the action has been
      // read.
      button.clicked.Add(this, [this, action = std::move(action), count] { RunBuildAction(action, count); });
    }
    button.GetObject().SetActive(true);
  }
  for (std::size_t i = index; i < buildPanelButtons.size(); ++i) buildPanelButtons[i]->GetObject().SetActive(false);
  isBuildPanelEnabled = true;
  buildPanel->SetActive(true);
}

void UIManager::RunBuildAction(const BuildingBase::BuildingAction& action, int count) {
  // The building may have gone while the panel was open.
  if (!_bb || !_bb.SameUse() || !_bb->IsSpawned() || _bb->IsDestroyed()) return DisableMarkBuildPanel();
  // Only an action with an amount receives the count. Any other gets just the id of the acting
  // player's object, as SetupBuildPanel stored it.
  if (action.intAction && action.actionInt) {
    action.actionInt(_netId, count);
  } else if (action.action) {
    action.action(_netId);
  }
  const Ref<BuildingBase> building = _bb;
  DisableMarkBuildPanel();
  buildingBase = building;
  // Set before the routine starts, because an action of zero seconds ends without waiting, and
  // EndBuildAction must be the last to write this flag.
  buildActionCorRun = true;
  cursorProgress->GetObject().SetActive(true);
  cursorProgress->SetProgressAtOnce(0);
  cursorProgress->duration = action.time;
  // The bar fills over the action's own time, so it is full at about the moment BuildActionWait
  // ends.
  cursorProgress->SetProgress(1);
  buildActionCor.Stop();
  buildActionCor = StartRoutine(BuildActionWait(action.time));
}

Routine UIManager::BuildActionWait(float seconds) {
  if (seconds != 0) co_await Seconds(seconds);
  EndBuildAction();
}

void UIManager::EndBuildAction() {
  buildingBase = nullptr;
  buildActionCorRun = false;
  cursorProgress->StopAnimation();
  // The bar is shared with the struggle to get free, so it stays visible if the player is being
  // held.
  cursorProgress->GetObject().SetActive(canGetout);
}

// Does nothing unless an action is running, so it can be called whenever panels close. The
// building is told before EndBuildAction, which forgets it.
void UIManager::StopBuildAction() {
  if (!buildActionCorRun) return;
  buildActionCor.Stop();
  if (buildingBase && !buildingBase->IsDestroyed()) buildingBase->CmdStopAction();
  EndBuildAction();
}

// Text that already exists makes the note read-only: the field and the button are disabled and no
// handler is added. Only an empty note can be filled in and confirmed.
void UIManager::OpenNote(std::function<void(const PlayerItemPtr&)> confirm, const PlayerItemPtr& record,
                         const std::string& text) {
  noteInventoryConfirmButton->clicked.Clear();
  const bool blank = text.empty();
  if (blank) {
    noteInventoryConfirmButton->clicked.Add(this, [this, confirm = std::move(confirm), record] {
      // The words are taken over before confirm runs, so that it finds them in the record, and
      // before CloseNote empties the field.
      record->noteText = noteInventoryText->Text();
      confirm(record);
      CloseNote();
      ReopenStorage();
    });
  }
  noteInventoryText->SetInteractable(blank);
  noteInventoryConfirmButton->SetInteractable(blank);
  noteInventoryText->SetText(text);
  noteInventoryGo->SetActive(true);
}

void UIManager::SendUseNote(const PlayerItemPtr& record) {
  if (PI) PI->CmdWriteNote(record);
}

void UIManager::CloseNote() {
  noteInventoryConfirmButton->clicked.Clear();
  noteInventoryText->SetText("");
  noteInventoryGo->SetActive(false);
}

void UIManager::OpenPhoneNotScreen(const std::string& name, const std::string& message,
                                   std::function<void(int, const std::string&, bool)> confirm) {
  needChange = false;
  phoneNotPlayerName->SetText(name);
  phoneNotMsg->SetText(message);
  phoneNotConfirm->clicked.Clear();
  phoneNotConfirm->clicked.Add(this, [this, confirm = std::move(confirm)] {
    // Player id, message and flag are read when the button is pressed, not when the screen opens,
    // so edits and PhoneNotChangeTo count. Closing resets the message and the flag, so it has to
    // follow.
    confirm(_netId, phoneNotMsg->Text(), needChange);
    ClosePhoneNotScreen();
  });
  phoneNotGo->SetActive(true);
}

// The name shown is only for the player to see. What confirm receives is the flag, and an edit to
// the name field itself is not passed on.
void UIManager::PhoneNotChangeTo() {
  needChange = true;
  const Ref<PlayerInfo> info = PI ? PI->Get<PlayerInfo>() : nullptr;
  phoneNotPlayerName->SetText(info ? info->playerName.Get() : "");
}

void UIManager::ClosePhoneNotScreen() {
  needChange = false;
  phoneNotPlayerName->SetText("");
  phoneNotMsg->SetText("");
  phoneNotConfirm->clicked.Clear();
  phoneNotGo->SetActive(false);
}

}  // namespace df
