#pragma once

#include <string>
#include <vector>

#include "game/inventory/event_list.h"
#include "game/inventory/item_records.h"
#include "platform/net/network_component.h"

namespace df {

class AnyStorage;
class Item;
class PlayerAnimations;
class PlayerAttack;
class PlayerControlClient;
class PlayerCraft;
class PlayerSoundsSystem;
class PlayerStats;

/// Everything that a player carries, and the player's reach into the world.
///
/// The server alone holds the items. Each one on the body, in a worn bag or in the open storage has exactly one record
/// in `allPlayerItems`; a mounted module's record lies within its weapon's. The owner is sent copies of the records and
/// names them in commands, where they serve only as keys: a request that finds nothing or breaks a rule changes nothing
/// and gets no answer.
class PlayerInventory final : public NetworkComponent {
  using Self = PlayerInventory;

 public:
  using PlayerItem = df::PlayerItem;

  static void Describe(Type<PlayerInventory>& type);

  Command<int> CmdRequestTrees{this, &Self::OnCmdRequestTrees};
  Command<std::string, bool> CmdPlayerSceneChange{this, &Self::PlayerSceneChange};
  Command<> CmdInteractRequest{this, &Self::OnCmdInteractRequest};
  TargetCall<> TargetLadder{this, &Self::OnTargetLadder};
  Command<int> CmdDoorLockpickInteract{this, &Self::OnCmdDoorLockpickInteract};
  Command<int> CmdDoorCardInteract{this, &Self::OnCmdDoorCardInteract};
  TargetCall<PlayerItemPtr> TargetPickupItem{this, &Self::OnTargetPickupItem};
  Command<> CmdStopInspectStorage{this, &Self::ServerStopInspectStorage};
  TargetCall<> TargetStopInspectStorage{this, &Self::OnTargetStopInspectStorage};
  Command<PlayerItemPtr, int> CmdPlaceToPlayer{this, &Self::OnCmdPlaceToPlayer};
  Command<PlayerItemPtr, Vec2, bool> CmdPlaceToSameInventory{this, &Self::OnCmdPlaceToSameInventory};
  Command<PlayerItemPtr, int, Vec2, bool> CmdPlaceToEmptyInventory{this, &Self::OnCmdPlaceToEmptyInventory};
  Command<PlayerItemPtr, PlayerItemPtr, Vec2> CmdReplaceOrStuckToInventory{this, &Self::OnCmdReplaceOrStuck};
  Command<PlayerItemPtr, int> CmdPlaceToQuickAccess{this, &Self::OnCmdPlaceToQuickAccess};
  TargetCall<PlayerItemPtr, int> TargetPlaceToQuickAccess{this, &Self::OnTargetPlaceToQuickAccess};
  TargetCall<int> TargetRemoveFromQuickAccess{this, &Self::OnTargetRemoveFromQuickAccess};
  Command<PlayerItemPtr> CmdDropItem{this, &Self::OnCmdDropItem};
  Command<PlayerItemPtr> CmdUnloadSomething{this, &Self::UnloadSomething};
  Command<PlayerItemPtr, int> CmdSplit{this, &Self::SplitItem};
  Command<PlayerItemPtr> CmdUse{this, &Self::UseItem};
  Command<PlayerItemPtr> CmdWriteNote{this, &Self::WriteNote};  ///< the words travel in the record's `noteText`
  Command<int> CmdDropAllFrom{this, &Self::DropAllFrom};        ///< takes a `Bag`
  Command<PlayerItemPtr, PlayerItemPtr, Vec2> CmdAddAttach{this, &Self::AddAttach};
  Command<Vec2, PlayerItemPtr, Vec2> CmdReplaceAttach{this, &Self::ReplaceAttach};
  Command<int> CmdTakeInHands{this, &Self::OnCmdTakeInHands};
  TargetCall<int> TargetClearBackpack{this, &Self::OnTargetClearBackpack};
  TargetCall<PlayerItemPtr, bool> TargetRemoveItem{this, &Self::OnTargetRemoveItem};
  TargetCall<> TargetNoSpaceInventoryPopup{this, &Self::OnTargetNoSpaceInventoryPopup};

  // Finding, on the server. A stack that has run out is removed by the first lookup that meets its record.

  PlayerItemPtr FindPlayerItemOnPlayer(int itemID, Place place);
  ItemInfoPtr FindItemOnPlayer(Place place) const;
  const BodyItems& Body() const { return body; }

  // For crafting, combat and buildings, on the server. Searches by kind also see the open storage, and pass over
  // what is ruined and bags that hold something.

  bool HaveItemsToCraft(int itemId, int need) const;

  /// Consumes that many, or all there are. Gives the first stack's record if that stack was enough.
  PlayerItemPtr UseItemCraft(int itemId, int need);
  void DamageItem(int itemId, int damage);

  /// Takes a gun away, ruined or not, and tells what was loaded; -1 when there is none.
  int UseFireArmItem(int itemID);

  /// Gives the player an item, or drops it at their feet.
  void AddCraftedItem(const ItemInfoPtr& item);

  /// False when some of it found no room. The item keeps that rest.
  bool TryAddItem(const ItemInfoPtr& item, bool checkStuck);
  void UpdateItemAmmo(const PlayerItemPtr& playerItem, int itemDamage, int ammo, int ammoDamage);
  void UpdateItemStuck(const PlayerItemPtr& playerItem, int stuck);

  /// The item is gone; `drop` only closes the owner's view of it.
  void RemoveItem(const PlayerItemPtr& playerItem, bool drop);

  /// Lets an item fall beside the player, and leaves the inventory alone.
  void SpawnItem(const ItemInfoPtr& item) const;

  /// The same for one of several that are dropped together, which share `turn` so that each lies apart.
  void SpawnItem(const ItemInfoPtr& item, int& turn) const;
  void Poop();

  /// The key that the player has taken in hands, if it is of that sort.
  const ItemBase* HasLockpick() const;
  const ItemBase* HasCard(CardType card) const;

  /// Keys do not wear, so using one never breaks it.
  bool DamageEquipSlot() const { return false; }

  // The life cycle and saves, on the server.

  /// What is on the body. Each bag but the worn backpack has its contents in `savedItems`.
  PlayerItems GetPlayerItems() const;

  /// None when no backpack is worn.
  std::optional<PlayerItems> GetBackpackItems() const;
  void SetPlayerItems(const PlayerItems& playerItems, const std::optional<PlayerItems>& backpackItems);

  /// The live items on the body, with the bags' contents inside them.
  std::vector<ItemInfoPtr> GetPlayerItemsInfo() const;

  void ServerStopInspectStorage();
  void ServerDie();
  void ServerUnspawn();

  // On the owner's client.

  void InteractRequest() const { CmdInteractRequest(); }
  void RequestPlayerSceneChange(const std::string& sceneName, bool add);
  void ViewItem(const std::string& name) const;
  void UnViewItem() const;

  EventList<PlayerItemPtr> allPlayerItems;

  /// A record's count, load or durability has changed, which the list itself does not notice.
  Event<> recordChanged;

  /// The record that was last taken in hands from the second weapon's slot.
  int secondWeaponHash = -1;

  Ref<PlayerAttack> PA;
  Ref<PlayerCraft> PC;

 private:
  /// An item of this inventory with its record, or neither.
  struct Carried {
    explicit operator bool() const { return record && item; }
    bool IsModule() const { return record->whatSide == Side::kModule; }

    /// Nothing is left of it. An empty box is still a box.
    bool Spent() const;
    const ItemBase& Kind() const { return *item->itemBase; }
    Place Where() const { return Place::Of(*record); }
    Vec2 FirstCell() const { return record->slots->front(); }

    PlayerItemPtr record;
    ItemInfoPtr item;
  };

  /// A spot in a grid.
  struct Spot {
    int side;
    Vec2 cell;
    bool rotated;
  };

  /// Ammunition that follows its gun through a move.
  struct SavedAmmo {
    ItemInfoPtr weapon;
    Carried ammo;
  };
  using SavedAmmos = std::vector<SavedAmmo>;

  /// Puts a lifted item in its new place, with that identity.
  using PutDown = std::function<void(int hash)>;

  // player_inventory.cpp: finding, and the few steps that change the inventory.
  void OnWake() override;
  void OnStartNetwork() override;
  PlayerItemPtr RecordAt(Place place) const;
  Carried At(Place place) const;
  Carried Find(const PlayerItemPtr& named);
  Carried FindWithModules(const PlayerItemPtr& named);
  ItemInfoPtr Grid(int side) const;
  bool Suits(const BodyPlace& place, const ItemBase& kind) const;
  bool IsFreeFor(const BodyPlace& place, const ItemBase& kind) const;
  bool Fits(const ItemInfoPtr& item, Spot spot) const;
  void PutOnBody(const ItemInfoPtr& item, const BodyPlace& place, int hash);
  void PutInGrid(const ItemInfoPtr& item, Spot spot, int hash, int index = ItemInfo::kAnyEntry);
  void AddRecord(const ItemInfoPtr& item, const PlayerItemPtr& record);
  void ReviewBackpackItemsOnPlayer(int side);
  void ManualRemoveItem(const Carried& leaving, bool dropped);
  void ForgetRecords(int side);
  void Refresh(const Carried& changed);
  void SetCount(const Carried& stack, int count);
  void SaveIfStorage(int side) const;

  // player_inventory_adding.cpp
  void PickupItemRequest(Item& item);
  void Give(const ItemInfoPtr& item, bool checkStuck);
  bool Pour(ItemInfo& from, const Carried& into);
  bool AddToPlayerAmmo(const ItemInfoPtr& item);
  bool AddToPlayer(const ItemInfoPtr& item, bool checkStuck);
  bool CanAddToPlayerAmmo(ItemInfo& item, int whatSlot);
  bool CanAddToPlayerItem(const ItemInfoPtr& item, const BodyPlace& place, int hash = kFreshHash);
  bool AddToAnyBackpack(const ItemInfoPtr& item, bool checkStuck);
  bool AddToBackpack(const ItemInfoPtr& item, int side, bool checkStuck);

  // player_inventory_moving.cpp
  void OnCmdPlaceToPlayer(const PlayerItemPtr& named, int whatInc);
  void OnCmdPlaceToSameInventory(const PlayerItemPtr& named, Vec2 slot, bool rotated);
  void OnCmdPlaceToEmptyInventory(const PlayerItemPtr& named, int whatSide, Vec2 slot, bool rotated);
  void OnCmdReplaceOrStuck(const PlayerItemPtr& namedTarget, const PlayerItemPtr& namedDragged, Vec2 sendSlot);
  void OnCmdPlaceToQuickAccess(const PlayerItemPtr& named, int whatQASlot);
  void CanStuckItem(const Carried& receiving, const Carried& giving);
  void CanReplaceItem(const Carried& target, const Carried& dragged, Vec2 sendSlot);
  void ReplaceInGrid(const Carried& target, const Carried& dragged, Vec2 slot);
  void ReplaceBackpack(const Carried& worn, const Carried& newcomer);
  bool CanTakePlaceOf(const Carried& newcomer, const Carried& leaving, Vec2 cell) const;
  void TakePlaceOf(const Carried& newcomer, const Carried& left, Vec2 cell);
  void Move(const Carried& moving, const PutDown& put);
  void Lift(const Carried& moving, SavedAmmos& saved);
  void CheckSaveWepAmmo(const Carried& moving, SavedAmmos& saved) const;
  void CheckLoadWepAmmo(const SavedAmmos& saved);
  void LoadWepAmmo(const SavedAmmo& saved);

  // player_inventory_modules.cpp
  void AddAttach(const PlayerItemPtr& attachItem, const PlayerItemPtr& gunItem, Vec2 slot);
  void ReplaceAttach(Vec2 gunAttachSlot, const PlayerItemPtr& gunItem, Vec2 toSlot);
  void PutAttach(const ItemInfoPtr& module, const Carried& gun, const Mount& mount, Vec2 slot);
  void PlaceAttach(const Carried& module, const PutDown& put);
  void Rebuild(const Carried& gun);

  // player_inventory_actions.cpp
  void RemoveItem(const Carried& leaving, bool drop);
  void OnCmdDropItem(const PlayerItemPtr& named);
  void DropAllFrom(int whatBag);
  void DropAll();
  void UnloadSomething(const PlayerItemPtr& named);
  void UnloadGun(const Carried& gun);
  void UnloadBox(const Carried& box);
  void SplitItem(const PlayerItemPtr& named, int val);
  void UseItem(const PlayerItemPtr& named);
  void Consume(const Carried& meal);
  void WriteNote(const PlayerItemPtr& named);
  void OnCmdTakeInHands(int whatQASlot);

  // player_inventory_services.cpp
  std::vector<Carried> Ingredients(int itemId) const;
  const ItemBase* HeldKey(KeyType type) const;

  // player_inventory_interaction.cpp
  void OnCmdInteractRequest();
  void StorageInteractRequest(AnyStorage& storage);
  void PlayerSceneChange(const std::string& sceneName, bool add);
  void OnTargetLadder();
  void DoorInteractRequest(int doorId);
  void OnCmdRequestTrees(int id);
  void OnCmdDoorLockpickInteract(int doorId);
  void OnCmdDoorCardInteract(int doorId);

  // player_inventory_owner.cpp
  void Update() override;
  void LogStorage() const;
  void OnTargetPickupItem(const PlayerItemPtr& playerItem);
  void OnTargetRemoveItem(const PlayerItemPtr& playerItem, bool dropped);
  void OnTargetClearBackpack(int whatBug);
  void OnTargetStopInspectStorage();
  void OnTargetNoSpaceInventoryPopup();

  // The quick-access buttons only mirror their body slots.
  void OnTargetPlaceToQuickAccess(const PlayerItemPtr&, int) {}
  void OnTargetRemoveFromQuickAccess(int) {}

  Ref<PlayerControlClient> PCC;
  Ref<PlayerSoundsSystem> PSS;
  Ref<PlayerAnimations> PAnim;
  Ref<PlayerStats> PS;
  const ItemBase* poop = nullptr;  // what eating on a full stomach comes to

  BodyItems body;
  ItemInfoPtr inspectStorage;
  Ref<AnyStorage> anyStorage;
};

}  // namespace df
