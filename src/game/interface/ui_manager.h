#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/building/building_base.h"
#include "game/records/construction_base.h"
#include "game/records/item_info.h"
#include "platform/scene/component.h"
#include "platform/scene/template.h"
#include "platform/ui/sprite.h"
#include "platform/ui/theme.h"

namespace df {

class BackpackUIControl;
class Button;
class ConstructionWheelController;
class DisplayWeapon;
class Group;
class InventoryItem;
class InventorySlot;
class Label;
class Picture;
class PlayerAnimations;
class PlayerAttack;
class PlayerCraft;
class PlayerGestures;
class PlayerInventory;
class PlayerStats;
class Progress;
class TextField;
class WheelController;
struct ItemBase;

/// The hub of a client's interface, on the root that outlives scene loads ("interface/root"). Play shows its state
/// through it, and the controls reach the local player through it. It decides no rule of the game. A dedicated server
/// has none.
class UIManager final : public Component {
 public:
  static void Describe(Type<UIManager>& type);

  static inline PeerLocal<Ref<UIManager>> Instance;

  // The local player's components, from its start on the network until `ForgetPlayer`. Without them, whatever needs
  // them does nothing.
  Ref<PlayerInventory> PI;
  Ref<PlayerCraft> PC;
  Ref<PlayerAttack> PA;
  Ref<PlayerAnimations> PAnim;
  Ref<PlayerStats> PS;
  Ref<PlayerGestures> PG;

  /// For when the local player despawns: its object goes back to the pool and may become someone else's.
  void ForgetPlayer();

  // Vitals and overlays.

  void SetMainStats(int health, int food, int thirst);
  void SetHealing(bool on);
  void SetBlood(float strength);
  void Stun();
  void Unstun();

  // Sleep, death and respawn.

  void Death();
  void Respawn();
  void SetRespawnTime(int seconds);

  /// Offers the advertisement instead of the plain way on, unless the device is offline.
  void NeedWatch(bool ads);
  void SetWaitingForAds(bool shown, const std::string& text);

  // The middle of the screen.

  void SetItemName(const std::string& name);
  void DisableItemName();
  void EnableCrosshair();
  void DisableCrosshair();
  void SetRedCrosshair();
  void SetZoomCrosshair(bool on, const ItemBase* item);

  // Buttons and signs.

  /// The fire button is held for this frame, or let go.
  void OnHold();
  void OnUp();

  void SetArrows(bool on);
  void SetZoomSprite();
  void SetThrowSprite();
  void SetThrowGunButton(bool shown);
  void SetFlashlightButton(bool shown);
  void SetLaserButton(bool shown);
  void SetPlayGestureButton(bool shown);
  void SetBuildButton(bool shown);
  /// The buttons that turn the preview, for one that the player turns.
  void SetBuildTurns(bool shown);
  void SetMic(bool shown);
  void SetMicButton(bool shown);
  void SetPlayersCount(const std::string& text);

  /// The player is held and may punch free, or is free again.
  void SetGetout(bool held);
  void SetGetoutProgress();

  void WannaReload();
  void ManualPlayGesture();

  // What the player looks at: a blueprint, a building, a door. One panel shows one of them at a time.

  /// The construction wheel, once the server has sent fresh counts.
  void OpenConstructions();
  void OpenConstructionsCallback();

  /// Offers to build the blueprint that is looked at, for its material.
  void SetupMarkBuildPanel(const ConstructionBase::ConstrMaterials& material, int constrId, Vec3 pos, Quat rot,
                           std::optional<Vec3> twpos, std::optional<Quat> twrot, const std::string& overTag);
  void DisableMarkBuildPanel();

  /// Offers to use that kind of key on the door that is looked at.
  void SetupDoorPanel(int doorId, int keyItemId);

  /// Asks for fresh counts, and then offers the building's actions if it is still looked at.
  void SetupBuildPanel(int playerObjectId, BuildingBase& building);
  void SetupBuildPanelCallback();
  /// Asks again for the counts behind the panel of this building, if it is the one looked at.
  void RefreshBuildPanel(const BuildingBase& building);

  /// Cuts the running building action short, also on the server.
  void StopBuildAction();

  /// Shows a note's words, which can be written only while there are none.
  void OpenNote(std::function<void(const PlayerItemPtr&)> confirm, const PlayerItemPtr& record,
                const std::string& text);
  void SendUseNote(const PlayerItemPtr& record);
  void CloseNote();

  /// The set-up of a trip wire's phone: who is told, and what.
  void OpenPhoneNotScreen(const std::string& name, const std::string& message,
                          std::function<void(int playerObjectId, const std::string& message, bool changeToMe)> confirm);
  void PhoneNotChangeTo();
  void ClosePhoneNotScreen();

  // The tiles of the inventory screen. A grid goes by its `Side`.

  void SetupPlayerItemSprite(const PlayerItemPtr& record, const ItemInfoPtr& item);
  void RemovePlayerSprite(int whatInc);
  void SetupBackpackSprite(const PlayerItemPtr& record, const ItemInfoPtr& item);
  void RemoveBackpackSprite(const PlayerItem& record);
  void ClearBugItems(int side);
  void ClearAll();
  Ref<InventoryItem> BodyTile(int whatInc) const;

  /// Opens the inventory screen with a storage's panel, unless a storage is open.
  void SetupInspectStorage(int storageId);
  void ClearStorageItems();

  /// Also tells the server.
  void StopInspectStorage();

  /// The open storage's panel makes way for another, and comes back.
  void CloseStorage();
  void ReopenStorage();
  void NoSpaceInventory();

  // Requests about items. One that comes within half a second of the last about the same item is ignored.

  void PlaceToPlayer(const PlayerItemPtr& record, int whatInc);
  void PlaceToSameInventory(const PlayerItemPtr& record, Vec2 cell, bool rotated);
  void PlaceToEmptyInventory(const PlayerItemPtr& record, int side, Vec2 cell, bool rotated);
  void ReplaceOrStuckToInventory(const PlayerItemPtr& target, const PlayerItemPtr& dragged, Vec2 cell);
  void PlaceToQuickAccess(const PlayerItemPtr& record, int whatQASlot);
  void AddAttach(const PlayerItemPtr& module, const PlayerItemPtr& weapon, Vec2 cell);
  void ReplaceAttach(Vec2 from, const PlayerItemPtr& weapon, Vec2 to);
  void TakeInHands(int whatQASlot);
  void DropItem(const PlayerItemPtr& record);
  void UnloadGun(const PlayerItemPtr& record);
  void SplitItem(const PlayerItemPtr& record, int amount);
  void UseItem(const ItemInfo& item, const PlayerItemPtr& record);

  /// The local player enters or leaves the part of the world that an additive scene holds.
  void SetPlayerScene(const std::string& sceneName, bool add);

  /// Closes every panel.
  void StopCraftAndConstr();

  // The main menu and the pause menu. Without the content that it needs, a way of playing offers the download.

  void RunSinglePlayer();
  void OpenServers();
  void JoinToServer();
  void OpenRent();
  void RefreshServerList() { refreshServersAction(); }
  void Pause(bool paused);

  /// Leaves the game, which takes two seconds.
  void Disconnect();

  /// Each asks first: to give up this life, and to delete the single-player world.
  void CmdRespawn();
  void ClearSinglePlayerSaves();
  void CheckTrashButton();

  // The server browser's widgets, and what it does.
  Ref<Object> popup;
  Ref<Label> mainStatusText;
  Ref<Label> popupStatusText;
  Template ListElementPrefab;
  Ref<Object> ListElementContainer;
  Ref<Object> joinButton;
  Event<> joinAction;
  Event<> refreshServersAction;

  Ref<DisplayWeapon> displayWeapon;
  Ref<WheelController> WC;

 private:
  struct InventoryWidgets {
    static void Describe(Type<InventoryWidgets>& type);

    std::map<int, Ref<BackpackUIControl>> grids;  // by side
    std::map<int, Ref<Object>> panels;            // around each grid
    Ref<Label> inspectName;

    std::map<int, Ref<InventorySlot>> bodySlots;
    std::map<int, Ref<InventorySlot>> copies;                    // on the quick-access buttons
    std::vector<std::pair<PlayerItemPtr, ItemInfoPtr>> waiting;  // tiles, until `needWait` has run out
    double nextTimeTake = 0;
  };

  void OnWake() override;
  void OnStart() override;
  void Update() override;

  static void DescribeMenus(Type<UIManager>& type);
  Routine RunSinglePlayerCor();
  void LeaveMenu();
  Routine DisconnectCor();

  void UpdateGetout();
  Routine SetBackCrosshairColor();

  // ui_manager_inventory.cpp
  void FindBodySlots();
  void SetInventoryOpen(bool open);
  void OpenGrid(int side, const ItemBase& container);
  void CloseGrid(int side);
  void PlaceWaitingTiles();
  bool IsStorageOpen() const;

  // ui_manager_item_requests.cpp
  bool Claim(const PlayerItems& records);
  void Cooldown(const PlayerItemPtr& record);
  void WannaDropAllFromPants();
  void WannaDropAllFromBackpack();
  void WannaDropAllFrom(int whatInc, int whatBag);
  void ShowInventoryNotice(const std::string& key);

  Ref<Object> TrashButton;
  bool runSingleplayerStarted = false;
  RoutineHandle disconnecting;

  Ref<Progress> progHealth;
  Ref<Progress> progFood;
  Ref<Progress> progThirst;
  Ref<Object> healing;
  Ref<Progress> progBlood;
  Ref<Group> stunnedCG;

  Ref<Label> respawnTime;
  Ref<Object> respawnTimerLabel;
  Ref<Object> canRespawnLabel;
  Ref<Object> watchAdButton;
  Ref<Button> respawnButton;
  Ref<Label> respawnText;
  Ref<Object> wakeUp;
  Ref<Object> wakeUpAds;
  Ref<Object> waitingForAdsDieScreen;
  Ref<Object> waitingForAdsWakeupScreen;
  Ref<Label> errorTextDie;
  Ref<Label> errorTextWakeup;

  Ref<Object> itemNameGO;
  Ref<Label> itemNameText;
  std::string itemName;
  Ref<Picture> crosshair;
  UiColor redCrosshairColor;
  Color defaultCrosshairColor;
  RoutineHandle setBackCrosshairColorCor;
  std::map<int, Ref<Object>> optics;  // by `ItemBase::Optics` flag

  Ref<Object> arrows;
  Ref<Object> runImage;
  bool arrowsEnabled = false;
  Ref<Picture> zoomButton;
  Sprite zoomSprite;
  Sprite throwSprite;
  Ref<Object> throwGunButton;
  Ref<Object> flashlightButton;
  Ref<Object> laserButton;
  Ref<Object> playGestureButton;
  Ref<Object> buildButton;
  Ref<Object> mic;
  Ref<Object> micButton;
  Ref<Label> playersCount;

  // ui_manager_build_panel.cpp
  bool CanAct() const;
  Ref<Object> LookedAt() const;
  Routine ShowConstructions();
  void ShowNoteText();
  Routine BuildActionPanel();
  void RunBuildAction(const BuildingBase::BuildingAction& action, int count);
  Routine BuildActionWait(float seconds);
  void EndBuildAction();

  Ref<ConstructionWheelController> CWC;
  std::vector<const ConstructionBase*> allConstructions;
  Ref<Object> buildPanel;
  std::vector<Ref<Button>> buildPanelButtons;  // each with a label, an icon and a count, in that order
  bool isBuildPanelEnabled = false;
  bool isMarkPanelEnabled = false;
  RoutineHandle buildActionCor;
  bool buildActionCorRun = false;
  RoutineHandle buildPanelBuild;
  Ref<BuildingBase> buildingBase;  // whose action runs
  int _netId = -1;
  Ref<BuildingBase> _bb;   // whose panel is being prepared
  Ref<Object> objectGoID;  // what was looked at when it was asked for
  Ref<Object> noteInventoryGo;
  Ref<TextField> noteInventoryText;
  Ref<Button> noteInventoryConfirmButton;
  Ref<Object> noteGameGo;
  Ref<Label> noteGameText;
  Ref<Object> phoneNotGo;
  Ref<TextField> phoneNotPlayerName;
  Ref<TextField> phoneNotMsg;
  Ref<Button> phoneNotConfirm;
  bool needChange = false;

  Ref<Object> getoutButton;
  Ref<Progress> cursorProgress;
  bool canGetout = false;
  float getoutProgress = 0;  // only what the player sees: the server counts for itself
  float getoutBack = 0.2f;   // per second
  float punchForce = 0.1f;

  InventoryWidgets inventory;
  int needWait = 0;  // frames until tiles may be placed on a grid that was rebuilt
};

}  // namespace df
