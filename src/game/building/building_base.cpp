/*
 * Runs the life of a placed building: filling it anew or from a save, damage, one player action at
 * a time, and its removal. The server changes the state, and `Resave` passes it to
 * `ConstructManager` under the construction's id and the building's own. `StartAction` raises
 * `corRun`, which bars a second action until the first ends or is stopped. `MyDestroy` is the way
 * out for both damage and taking back; it sets `destroyed`, which the player lookup and new
 * actions check. Particular kinds of building join in through hooks such as `SpecificInit`,
 * `SpecificLoad` and `OnMyDestroy`.
 */
#include "game/building/building_base.h"

#include "game/building/construct_manager.h"
#include "game/building/player_craft.h"
#include "game/combat/player_attack.h"
#include "game/interface/sound/audio_manager.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/item_records.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/item_info.h"
#include "game/records/items_database.h"
#include "game/records/scene_helpers/trigger_relays.h"
#include "game/session/network_manager_custom.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"

namespace df {
namespace {

constexpr float kSoundDistance = 10;
constexpr float kDestroyEffectLife = 1;

constexpr const char* kStorageFailure = "не вышло положить итем в ящик при загрузки сохранения";
constexpr const char* kBagFailure = "не вышло положить итем в рюкзак в ящике";

/// Saved values over a new building's, slot by slot; a save that holds more keeps them all.
template <class T, class Saved>
void Overlay(ReplicatedList<T>& list, const Saved& saved) {
  // Defaults of 0, 0, 0 under a save of 5, 7 become 5, 7, 0, so a short save leaves the later
  // slots at their defaults. A save of four values sets three and adds the fourth.
  for (int slot = 0; slot < std::ssize(saved); ++slot) {
    if (slot < list.Count()) {
      list.Set(slot, saved[slot]);
    } else {
      list.Add(saved[slot]);
    }
  }
}

bool IsBag(const ItemInfo& item) {
  return item.itemBase->type == ItemType::backpack || item.itemBase->type == ItemType::pants;
}

/// Puts saved items back at their entries, cells and turns, and what each bag held into that bag, however deep.
void PutBack(ItemInfo& container, const PlayerItems& saved, const char* failure) {
  for (int index = 0; index < std::ssize(saved); ++index) {
    const PlayerItemPtr& record = saved[index];
    // An empty entry is skipped but still counts in `index`, so the items after it return to their
    // own entries.
    if (!record) continue;
    ItemInfoPtr item;
    Guarded([&] { item = CreateItemByPlayerItem(*record); });
    // A record whose item could not be made is skipped, and the rest are still restored.
    if (!item) continue;
    // A bag is set up before its contents are put into it further down.
    if (IsBag(*item)) item->Init();
    // Only the first saved cell is needed, as `GetEmptySlots` gives the full set for the item's
    // shape and turn. A record without cells asks with `kNoCell`.
    const Vec2 cell = record->slots && !record->slots->empty() ? record->slots->front() : kNoCell;
    const std::optional<Cells> cells = container.GetEmptySlots(item->itemBase, cell, record->rotated);
    // `cells` is read only when a place was found. An item that finds none is logged and left out,
    // together with whatever its bag held.
    if (!cells || container.AddItem(item, *cells, record->rotated, index) < 0) {
      Log::Error("{}", failure);
      continue;
    }
    if (IsBag(*item) && record->savedItems) PutBack(*item, *record->savedItems, kBagFailure);
  }
}

}  // namespace

// Sets only the callback with one number and leaves `actionInt` empty. `intAction` is stored as
// given, not worked out from the constructor used, so the caller must pass a value that fits.
BuildingBase::BuildingAction::BuildingAction(std::string name, std::function<void(int)> action, float time,
                                             const ItemBase* item, int count, bool intAction)
    : name(std::move(name)), intAction(intAction), action(std::move(action)), time(time), item(item), count(count) {}

BuildingBase::BuildingAction::BuildingAction(std::string name, std::function<void(int, int)> actionInt, float time,
                                             const ItemBase* item, int count, bool intAction)
    : name(std::move(name)),
      intAction(intAction),
      actionInt(std::move(actionInt)),
      time(time),
      item(item),
      count(count) {}

// Run-time state such as `health` and `builded` is not listed; it comes from `Init` or `BaseLoad`.
void BuildingBase::Describe(Type<BuildingBase>& type) {
  type.Field("construction", &BuildingBase::construction);
  type.Field("maxHealth", &BuildingBase::maxHealth);
  type.Field("startHealth", &BuildingBase::startHealth);
  type.Field("canBeTaken", &BuildingBase::canBeTaken);
  type.Field("itemBase", &BuildingBase::itemBase);
  type.Field("canPlaceOver", &BuildingBase::canPlaceOver);
  type.Field("damageChance", &BuildingBase::damageChance);
  type.Field("destroyPS", &BuildingBase::destroyPS);
  type.Field("needDespawn", &BuildingBase::needDespawn);
  type.Field("despawnTimeHours", &BuildingBase::despawnTimeHours);
  type.Field("despawnTimeMinutes", &BuildingBase::despawnTimeMinutes);
  type.Field("canBeDestroyed", &BuildingBase::canBeDestroyed);
}

// Serves both a fresh start and `OnDisable`. `destroyed` is left alone here and cleared only in
// `OnEnable`, so a building that was destroyed and then disabled still turns players away.
void BuildingBase::ResetState() {
  health = 0;
  builded = false;
  needInitBuildSound = false;
  intSaves.Clear();
  boolSaves.Clear();
  stringSaves.Clear();
  vector3Saves.Clear();
  corRun = false;
  needDestroyFX = false;
}

void BuildingBase::Init() {
  ResetState();
  // Set after the reset, which puts health at 0. `SpecificInit` comes last and finds the common
  // state ready.
  health = startHealth;
  SpecificInit();
}

void BuildingBase::BaseLoad(int savedHealth, bool savedBuilded, const std::vector<int>& ints,
                            const std::vector<bool>& bools, const std::vector<Vec3>& vectors,
                            const std::vector<std::string>& strings, const std::optional<PlayerItems>& items) {
  if (!RequireServer()) return;
  health = savedHealth;
  builded = savedBuilded;
  // Emptied first, so that no slot of an earlier state outlives the load.
  intSaves.Clear();
  boolSaves.Clear();
  vector3Saves.Clear();
  stringSaves.Clear();
  // The type's default slots must be there before `Overlay` lays the saved values over them.
  InitSaves();
  Overlay(intSaves, ints);
  Overlay(boolSaves, bools);
  Overlay(vector3Saves, vectors);
  Overlay(stringSaves, strings);
  if (construction && construction->isStorage) RestoreStorage(items);
  // Comes last, so the type sees the final lists and a filled storage.
  SpecificLoad();
}

void BuildingBase::RestoreStorage(const std::optional<PlayerItems>& items) {
  const Ref<AnyStorage> storage = GetObject().GetInTree<AnyStorage>();
  if (!storage || !storage->playerBuilded) return;
  // Cells can be looked up only in a grid, so it is made before the items go in. A save without
  // items still leaves a storage with a grid.
  if (!storage->storage->HasGrid()) storage->storage->Init();
  if (items) PutBack(*storage->storage, *items, kStorageFailure);
}

void BuildingBase::InitedBuild() {
  if (!RequireServer()) return;
  // Marks a building put up just now, as opposed to one loaded; `OnStartClient` plays the build
  // sound on seeing it.
  needInitBuildSound = true;
  Build();
}

void BuildingBase::Build() {
  if (!RequireServer()) return;
  builded = true;
}

// To be called after a change to health, `builded` or the save lists, which it passes on whole.
// Without a construction or a manager nothing is stored.
void BuildingBase::Resave() {
  if (!construction || !ConstructManager::Instance) return;
  ConstructManager::Instance->SaveChange(construction->ID, buildingId, health, builded, IntSaves(), BoolSaves(),
                                         Vector3Saves(), StringSaves());
}

void BuildingBase::DamageChance(int amount) {
  if (!RequireServer() || destroyed) return;
  // The draw decides whether the hit counts at all, not how strong it is. With `damageChance` at
  // 25 about one hit in four lands, at its full amount.
  if (RandomFloat(0, 100) <= static_cast<float>(damageChance)) DamageMain(amount);
}

void BuildingBase::DamageMain(int amount) {
  if (!RequireServer() || destroyed || !canBeDestroyed) return;
  health -= amount;
  // From 10 health, a hit of 9 leaves 1 and the building stands; a hit of 10 destroys it. `Resave`
  // is skipped then, because `MyDestroy` takes the building out of the registry.
  if (health < 1) {
    needDestroyFX = true;
    return MyDestroy();
  }
  Resave();
}

// Whatever called it may still hold the object, so everything that could pay out or change it again stops here.
void BuildingBase::MyDestroy() {
  // Sets the mark and reads the old one in a single step, so a second call, even from within
  // `OnMyDestroy`, does nothing.
  if (std::exchange(destroyed, true)) return;
  cor.Stop();
  corRun = false;
  // The hook runs while the building is still registered and its object still exists.
  OnMyDestroy();
  RemoveBuilding();
  // Without effects the object is simply despawned. With them each client is told to play them and
  // remove its own copy.
  if (!needDestroyFX) return Despawn();
  RpcMyDestroy();
  // On a host the client's handler `OnRpcMyDestroy` destroys the object, so only a server without
  // a player does it here.
  if (!IsHost()) GetObject().Destroy();
}

void BuildingBase::RemoveBuilding() {
  if (construction && ConstructManager::Instance)
    ConstructManager::Instance->RemoveBuilding(construction->ID, buildingId);
}

void BuildingBase::RemoveFromDespawn() {
  if (construction && ConstructManager::Instance)
    ConstructManager::Instance->RemoveFromDespawn(construction->ID, buildingId);
}

void BuildingBase::UpdateDespawnTimer() {
  if (!RequireServer() || !construction || !ConstructManager::Instance) return;
  ConstructManager::Instance->UpdateBuildingDespawnTimer(construction->ID, buildingId, despawnTimeHours,
                                                         despawnTimeMinutes);
}

void BuildingBase::TakeBack(PlayerControlClient& player) {
  // Always one item, whatever the building's health. `MyDestroy` then sets `destroyed`, so a
  // second request to take it is refused.
  player.PI->AddCraftedItem(MakeItem(itemBase, 1, ItemInfo::kRandomlyWorn));
  MyDestroy();
}

// The object id must belong to the player of that very connection, so a client cannot act in
// another's name. Null also stands for a destroyed building, which spares callers a check of their
// own.
Ref<PlayerControlClient> BuildingBase::ActingPlayer(int connId, int netId) const {
  if (destroyed || !NetworkManagerCustom::Instance) return nullptr;
  Ref<PlayerControlClient> player = NetworkManagerCustom::Instance->GetPlayerByConnId(connId);
  return player && player->ObjectId() == netId ? player : nullptr;
}

Ref<PlayerControlClient> BuildingBase::ActingPlayer(const Connection& sender, int netId) const {
  return ActingPlayer(sender.ClientId(), netId);
}

bool BuildingBase::StartAction(Routine action) {
  if (corRun || destroyed) return false;
  // Raised before the routine starts, because the routines read it to learn whether the action is
  // still theirs to end.
  corRun = true;
  cor = StartRoutine(std::move(action));
  // An inactive object runs no routine, and nothing would end the action then.
  if (!cor.Running()) corRun = false;
  return true;
}

void BuildingBase::ClearHands(PlayerControlClient& player) { player.PI->PA->ClearHands(true); }

void BuildingBase::Finish(PlayerControlClient& player, bool stageDone) {
  // Ends the action first, then plays the sound for a finished stage or for a part put in.
  Finish(player);
  stageDone ? RpcPlayBuildSound() : RpcPlayPutSound();
}

void BuildingBase::Finish(PlayerControlClient& player) {
  EndAction();
  // Comes after the callers have taken or worn items, so the craft list is filled from what the
  // player still has.
  if (const Ref<PlayerCraft> craft = player.Get<PlayerCraft>()) craft->ServerFillItems();
}

// `act` may destroy the building, which ends the action too.
Routine BuildingBase::TimedAction(int connId, int netId, float seconds, std::function<void(PlayerControlClient&)> act) {
  // The player is looked up by ids and not kept across the wait, since the object may be gone by
  // then.
  if (const Ref<PlayerControlClient> player = ActingPlayer(connId, netId)) {
    ClearHands(*player);
  } else {
    EndAction();
    co_return;
  }
  co_await Seconds(seconds);
  // Looked up again: if the player left or the building was destroyed meanwhile, nothing is used
  // or given and the action just ends.
  if (const Ref<PlayerControlClient> player = ActingPlayer(connId, netId)) act(*player);
  // `Finish` inside `act` has ended the action already in the usual case; this catches an `act`
  // that did not, or did not run.
  if (corRun) EndAction();
}

Routine BuildingBase::PutAction(int connId, int netId, std::function<void(PlayerControlClient&)> act) {
  // The single frame lets `StartAction` return and store the routine before `act` changes
  // anything. Unlike `TimedAction`, this leaves the player's hands as they are.
  co_await NextFrame();
  if (const Ref<PlayerControlClient> player = ActingPlayer(connId, netId)) act(*player);
  if (corRun) EndAction();
}

// The caller changes the save lists first. They are stored here before the items are used up, and
// the player's craft list is refreshed last.
void BuildingBase::PutIn(PlayerControlClient& player, const ItemBase& item, int count) {
  Resave();
  player.PI->UseItemCraft(item.itemID, count);
  Finish(player, false);
}

// Ends through the silent `Finish`, so a caller that wants a sound has to play it.
void BuildingBase::WearTool(PlayerControlClient& player, const ItemBase& tool, int wear) {
  Resave();
  player.PI->DamageItem(tool.itemID, wear);
  Finish(player);
}

// Adds one entry per tool that would do, all with the same label and callback. Null kinds are
// passed over, so unset fields may be listed.
void BuildingBase::AddToolEntries(std::vector<BuildingAction>& into, const std::string& label,
                                  const std::vector<const ItemBase*>& kinds, float time,
                                  const std::function<void(int)>& send) {
  for (const ItemBase* kind : kinds) {
    if (kind) into.emplace_back(label, send, time, kind, 1);
  }
}

// No item or a count of zero or less gives nothing, so callers can pass what is left without
// checking.
void BuildingBase::GiveBack(PlayerControlClient& player, const ItemBase* item, int count) {
  if (item && count > 0) player.PI->AddCraftedItem(MakeItem(item, count, ItemInfo::kRandomlyWorn));
}

// The order of `kinds` is the order of preference: with the second and third in the inventory, the
// second is returned. Null when none is there.
const ItemBase* BuildingBase::FirstHeld(const PlayerControlClient& player, const std::vector<const ItemBase*>& kinds) {
  const Ref<PlayerCraft> craft = player.Get<PlayerCraft>();
  for (const ItemBase* kind : kinds) {
    if (kind && craft && craft->PlayerHasItems(*kind, 1)) return kind;
  }
  return nullptr;
}

void BuildingBase::DropTriggers(std::vector<Ref<Collider>>& triggers) {
  for (const Ref<Collider>& trigger : triggers) {
    if (!trigger) continue;
    // The relays go before the collider they sit beside. The list is emptied at the end, so a
    // second call finds nothing to destroy.
    if (const Ref<TriggerEnterCollider> relay = trigger->Get<TriggerEnterCollider>()) relay->Destroy();
    if (const Ref<TriggerStayCollision> relay = trigger->Get<TriggerStayCollision>()) relay->Destroy();
    trigger->Destroy();
  }
  triggers.clear();
}

void BuildingBase::EnableAll(const std::vector<Ref<Collider>>& triggers, bool on) {
  for (const Ref<Collider>& trigger : triggers) {
    if (trigger) trigger->SetEnabled(on);
  }
}

// A template that does not name its construction has it found in the catalogue, by the template's name.
void BuildingBase::OnWake() {
  // A construction set in the template is kept. Without a catalogue the field stays null, which
  // the methods that use it check for.
  if (construction || !ItemsDatabase::_instance) return;
  for (const ConstructionBase* entry : ItemsDatabase::_instance->constructions) {
    if (entry->gamePrefab.Name() == GetObject().TemplateName()) construction = entry;
  }
}

void BuildingBase::OnEnable() {
  // From here until `OnDisable`, changes in the save lists reach the type's hooks.
  hooked = true;
  destroyed = false;
}

void BuildingBase::OnDisable() {
  // Lowered before `ResetState`, or clearing the lists would send the hooks changes for an object
  // that is shutting down.
  hooked = false;
  cor.Stop();
  ResetState();
}

// A server spawns the object before the registry fills it (`Init`, `BaseLoad`), so there the type starts with the
// object, once that is done; a client has the state with the spawn.
void BuildingBase::OnStart() {
  if (IsServer()) SpecificStart();
}

void BuildingBase::OnStartNetwork() {
  if (!IsServer()) SpecificStart();
}

void BuildingBase::OnStartClient() {
  if (needInitBuildSound) OnRpcPlayBuildSound();
}

void BuildingBase::OnDestroy() { OnDestroySpecific(); }

void BuildingBase::IntsChanged(ListOperation op, int index, const int& before, const int& after, bool asServer) {
  if (hooked) OnIntsUpdated(op, index, before, after, asServer);
}

void BuildingBase::BoolsChanged(ListOperation op, int index, const bool& before, const bool& after, bool asServer) {
  if (hooked) OnBoolsUpdated(op, index, before, after, asServer);
}

void BuildingBase::Vector3Changed(ListOperation op, int index, const Vec3& before, const Vec3& after, bool asServer) {
  if (hooked) OnVector3Updated(op, index, before, after, asServer);
}

void BuildingBase::StringsChanged(ListOperation op, int index, const std::string& before, const std::string& after,
                                  bool asServer) {
  if (hooked) OnStringUpdated(op, index, before, after, asServer);
}

// A building that comes to rest is offered afresh to whoever still looks at it, with its new state.
void BuildingBase::CorRunChanged(bool before, bool after, bool asServer) {
  // Only the step from running to idle counts, and only on the client's side. The start of an
  // action passes without a refresh.
  if (asServer || !before || after || !UIManager::Instance) return;
  UIManager::Instance->RefreshBuildPanel(*this);
}

void BuildingBase::OnRpcPlayBuildSound() {
  if (construction && construction->buildSound && AudioManager::_instance)
    AudioManager::_instance->PlaySound(Position(), {construction->buildSound}, kSoundDistance);
}

void BuildingBase::OnRpcPlayPutSound() {
  if (construction && construction->putSound && AudioManager::_instance)
    AudioManager::_instance->PlaySound(Position(), {construction->putSound}, kSoundDistance);
}

void BuildingBase::OnCmdTake(Connection& sender, int netId) {
  // What the client was shown may be out of date, so the server checks afresh that the building
  // can be taken.
  if (destroyed || !canBeTaken || takeBlock) return;
  if (const Ref<PlayerControlClient> player = ActingPlayer(sender, netId)) TakeBack(*player);
}

// The effects stay behind for a moment where the building stood.
void BuildingBase::OnRpcMyDestroy() {
  for (const Ref<ParticleSystem>& effect : destroyPS) {
    if (!effect) continue;
    // Detached first, because a child would be destroyed along with the building before its effect
    // was seen. Each effect then removes itself after a second.
    effect->GetObject().SetParent(nullptr);
    effect->Play();
    effect->GetObject().DestroyAfter(kDestroyEffectLife);
  }
  GetObject().Destroy();
}

void BuildingBase::OnCmdStopAction() {
  if (!corRun) return;
  // A stopped routine does not reach its own end, so the flag is lowered by hand. `act` has not
  // run if the wait was still on, so no items were used.
  cor.Stop();
  corRun = false;
}

}  // namespace df
