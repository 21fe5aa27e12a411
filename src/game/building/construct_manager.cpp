/*
 * Keeps the server's registry of placed buildings: one table of records per construction, indexed
 * by the construction's place in the list, with building ids drawn from one counter across all
 * tables. New buildings and loaded ones go through the same spawning step and are then initialised
 * or restored. Changes update the records at once but only mark their table as needing a save; a
 * pass every minute destroys buildings whose time has run out and then writes the marked tables,
 * as does stopping the server. Loading sizes the tables, and calls with an index outside them are
 * refused.
 */
#include "game/building/construct_manager.h"

#include <cmath>

#include "game/building/building_base.h"
#include "game/building/marks/constr_mark.h"
#include "game/building/types/building_note.h"
#include "game/building/types/building_plank.h"
#include "game/building/types/building_trip_wire.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/records/singleton.h"
#include "game/session/network_manager_custom.h"
#include "game/session/server_saving.h"
#include "platform/net/network.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"

namespace df {

REGISTER_COMPONENT(ConstructManager);

namespace {

// A despawn time that falls just after a pass waits for the next one, so a building can outlive
// its time by about a minute.
constexpr double kPassSeconds = 60;

/// The server's clock in whole seconds, the form in which despawn times are kept.
int WholeSeconds() { return static_cast<int>(std::floor(Clock::Now())); }

// An absolute time, not a duration: at second 1000, 1 hour and 30 minutes give 1000 + 3600 + 1800
// = 6400.
int DespawnTimeFromNow(int hours, int minutes) { return WholeSeconds() + hours * 3600 + minutes * 60; }

/// What building a placed mark of this construction takes; none for a construction without a mark.
const ConstructionBase::ConstrMaterials* MarkRequirement(const ConstructionBase& construction) {
  // The requirement is read from the mark's template, so no placed mark is needed, and the pointer
  // refers into that template.
  if (!construction.markPlacedPrefab) return nullptr;
  const Ref<ConstrMark> mark = construction.markPlacedPrefab.Prototype().GetInTree<ConstrMark>();
  return mark ? &mark->requireMat : nullptr;
}

}  // namespace

void ConstructManager::Describe(Type<ConstructManager>& type) {
  // The position in this list is the `constrId` of every call and the category of the saves.
  // Reordering it would attach saved records to other constructions.
  type.Field("constructions", &ConstructManager::constructions);
  type.Field("buildLayers", &ConstructManager::buildLayers);
}

void ConstructManager::OnWake() {
  if (!ClaimInstance(Instance, this)) return;
  // A list set on the component wins; the database fills in only for an empty one.
  if (constructions.empty() && ItemsDatabase::_instance) constructions = ItemsDatabase::_instance->constructions;
}

void ConstructManager::OnDestroy() {
  // A duplicate that failed to claim the instance must not clear the pointer to the one in use.
  if (*Instance == this) Instance = nullptr;
}

void ConstructManager::OnStartServer() { despawnCheck = StartRoutine(DespawnCheck()); }

// Whatever changed since the last pass would be lost with the process, so it goes to the saves now.
void ConstructManager::OnStopServer() {
  despawnCheck.Stop();
  SaveMarkedNow();
}

void ConstructManager::OnCmdWannaPlaceMark(Connection&, Quat) {}

// Turns a mark into a building and charges the player for it. The arguments, the template and the
// player's stock are all checked before anything is used up, so a refusal at those points costs
// nothing. The new record is complete before it enters the table.
void ConstructManager::ServerSpawnMarkupBuilding(int matId, int matCount, int constrId, Vec3 pos, Quat rot,
                                                 std::optional<Vec3> twpos, std::optional<Quat> twrot,
                                                 const std::string& tagOver, int connId) {
  if (!RequireServer() || !NetworkManagerCustom::Instance) return;
  const Ref<PlayerControlClient> player = NetworkManagerCustom::Instance->GetPlayerByConnId(connId);
  if (!player) return;
  // Both sizes matter: the index picks the construction here and the table for the record at the
  // end.
  if (constrId < 0 || constrId >= std::ssize(constructions) || constrId >= std::ssize(buildings)) return;
  const ConstructionBase& construction = *constructions[constrId];
  const ConstructionBase::ConstrMaterials* requirement = MarkRequirement(construction);
  // The caller's material and count must equal what the mark asks for. If it needs 3 of an item, a
  // call offering 2 is refused, not charged less.
  if (!requirement || !requirement->material || requirement->material->itemID != matId ||
      requirement->count != matCount)
    return;
  // A NaN or infinite value would otherwise reach both the placed object and its saved record.
  if (!IsFinite(pos) || !IsFinite(rot) || (twpos && !IsFinite(*twpos)) || (twrot && !IsFinite(*twrot))) return;
  const bool tripwire = construction.constructionType == ConstructionBase::ConstructionType::tripwire;
  if (tripwire && (!twpos || !twrot)) return;
  if (!construction.gamePrefab || !construction.gamePrefab.Prototype().Get<BuildingBase>()) {
    return Log::Error("Construction {} has no building", construction.AssetName());
  }

  PlayerInventory& inventory = *player->PI;
  if (!inventory.HaveItemsToCraft(matId, matCount)) return;
  // The used item is kept because its note text, if it has one, becomes the text of a placed note.
  const PlayerItemPtr paid = inventory.UseItemCraft(matId, matCount);

  // The counter moves on only after the record is stored, so a failed spawn leaves the id for the
  // next building.
  const std::uint32_t id = buildIterator;
  const Ref<BuildingBase> building = SpawnBuilding(construction, pos, rot, id);
  if (!building) return;
  // Creates the default slots, so tag, text and second stick are set after it and the record below
  // copies them in their final form.
  building->Init();
  if (const Ref<BuildingNote> note = building->Get<BuildingNote>()) {
    note->SetTag(tagOver);
    note->SetText(paid ? paid->noteText.value_or("") : "");
  }
  if (const Ref<BuildingPlank> plank = building.As<BuildingPlank>()) plank->SetTag(tagOver);
  if (const Ref<BuildingTripWire> wire = building.As<BuildingTripWire>(); wire && tripwire) {
    wire->SetSecondStick(*twpos, *twrot);
  }
  BuildingSave record{.pos = pos,
                      .rot = rot,
                      .health = building->health,
                      .builded = building->builded,
                      .ints = building->IntSaves(),
                      .bools = building->BoolSaves(),
                      .vectors = building->Vector3Saves(),
                      .strings = building->StringSaves()};
  if (building->needDespawn) {
    record.despawnTime = DespawnTimeFromNow(building->despawnTimeHours, building->despawnTimeMinutes);
    AddDespawn(id, building, record.despawnTime);
  }
  // The record must be in the table before the first save, because `SaveChange` ignores an id it
  // cannot find.
  buildings[constrId][id] = std::move(record);
  ++buildIterator;
  building->FirstSave();
}

// Puts a building into the world with its id and construction set, but without its state: the
// caller follows with `Init` for a new one or `BaseLoad` for a saved one. Returns null when the
// template is missing or holds no building.
Ref<BuildingBase> ConstructManager::SpawnBuilding(const ConstructionBase& construction, Vec3 pos, Quat rot,
                                                  std::uint32_t id) {
  if (!construction.gamePrefab) {
    Log::Error("Construction {} has no building", construction.AssetName());
    return nullptr;
  }
  Object& object = Network::Retrieve(construction.gamePrefab, pos, rot);
  const Ref<BuildingBase> building = object.Get<BuildingBase>();
  if (!building) {
    // The object has already been retrieved, so it is destroyed here and not left behind without
    // an owner.
    object.Destroy();
    Log::Error("{} is no building", construction.gamePrefab.Name());
    return nullptr;
  }
  // Clients know the construction only from the template, for its sounds.
  if (building->construction != &construction) {
    Log::Warning("{} names another construction than {}", construction.gamePrefab.Name(), construction.AssetName());
    building->construction = &construction;
  }
  building->buildingId = id;
  NetworkManagerCustom::ServerSpawn(&object);
  return building;
}

void ConstructManager::AddDespawn(std::uint32_t buildId, const Ref<BuildingBase>& building, int despawnTime) {
  // The id alone is enough as a key, since no two constructions share one. A second call for the
  // same id replaces its entry.
  buildingsToDespawnCheck[buildId] = {building, despawnTime};
}

void ConstructManager::SaveChange(int constrId, std::uint32_t buildId, int health, bool builded, std::vector<int> ints,
                                  std::vector<bool> bools, std::vector<Vec3> vectors,
                                  std::vector<std::string> strings) {
  if (constrId < 0 || constrId >= std::ssize(buildings)) return;
  const auto found = buildings[constrId].find(buildId);
  // A late save from a building already removed ends here and cannot bring its record back.
  if (found == buildings[constrId].end()) return;
  try {
    // The changes are made on a copy and put back whole, so an exception midway leaves the old
    // record intact. Position, rotation, stored items and despawn time carry over unchanged.
    BuildingSave record = found->second;
    record.health = health;
    record.builded = builded;
    record.ints = std::move(ints);
    record.bools = std::move(bools);
    record.vectors = std::move(vectors);
    record.strings = std::move(strings);
    found->second = std::move(record);
    SaveBuildings(constrId);
  } catch (const std::exception& error) {
    Log::Error("FAILED TO SAVE CHANGE! ID: {}. Error: {}", constrId, error.what());
  }
}

void ConstructManager::SaveChangeStorage(int constrId, std::uint32_t buildId, std::optional<PlayerItems> items) {
  if (constrId < 0 || constrId >= std::ssize(buildings)) return;
  const auto found = buildings[constrId].find(buildId);
  if (found == buildings[constrId].end()) return;
  try {
    // A deep copy keeps the record apart from the live storage, whose items may change before the
    // next write. An empty optional clears the saved contents.
    found->second.storageItems = DeepCopy(items);
    SaveBuildings(constrId);
  } catch (const std::exception& error) {
    Log::Error("FAILED TO SAVE CHANGE STORAGE! ID: {}. Error: {}", constrId, error.what());
  }
}

void ConstructManager::SaveBuildings(int id) {
  if (!RequireServer()) return;
  // Each category is listed once, so ten changes to one table within a minute cost a single write.
  if (std::ranges::find(buildingsCategoriesToSave, id) == buildingsCategoriesToSave.end())
    buildingsCategoriesToSave.push_back(id);
}

void ConstructManager::RemoveBuilding(int constrId, std::uint32_t buildId) {
  if (constrId >= 0 && constrId < std::ssize(buildings)) {
    buildings[constrId].erase(buildId);
  } else {
    Log::Error("FAILED REMOVE BUILDING! constrId out of range. ID: {}", constrId);
  }
  // Also marks the table for saving, which is what carries the erased record to the saves.
  RemoveFromDespawn(constrId, buildId);
}

void ConstructManager::RemoveFromDespawn(int constrId, std::uint32_t buildId) {
  if (constrId < 0 || constrId >= std::ssize(buildings)) {
    return Log::Error("FAILED REMOVE FROM DESPAWN! constrId out of range. ID: {0}. buildId: {1}", constrId, buildId);
  }
  // -1 stands for no despawn, the value that loading tests for. Called on its own, this method
  // keeps the building and ends only its timer.
  if (const auto found = buildings[constrId].find(buildId); found != buildings[constrId].end())
    found->second.despawnTime = -1;
  buildingsToDespawnCheck.erase(buildId);
  SaveBuildings(constrId);
}

void ConstructManager::UpdateBuildingDespawnTimer(int constrId, std::uint32_t buildId, int hours, int minutes) {
  if (constrId < 0 || constrId >= std::ssize(buildings))
    return Log::Error("FAILED UPDATE BUILDING DESPAWN TIMER! constrId out of range. ID: {}", constrId);
  const auto found = buildings[constrId].find(buildId);
  if (found == buildings[constrId].end())
    return Log::Error("FAILED UPDATE BUILDING DESPAWN TIMER! buildId not present in buildings. ID: {}", constrId);
  // The full time counts again from now; whatever was left of the old time is dropped.
  const int despawnTime = DespawnTimeFromNow(hours, minutes);
  found->second.despawnTime = despawnTime;
  SaveBuildings(constrId);
  // Only a running entry is moved; a building that is not in the despawn list is not added to it.
  if (const auto entry = buildingsToDespawnCheck.find(buildId); entry != buildingsToDespawnCheck.end())
    entry->second.despawnTime = despawnTime;
}

Routine ConstructManager::DespawnCheck() {
  for (;;) {
    co_await Seconds(kPassSeconds);
    const FrameJob job("buildings' despawn pass");
    curTime = static_cast<float>(Clock::Now());
    buildingsToCheck.clear();
    // The ids are copied first because destroying a building takes it out of this map, which would
    // break a loop running over it directly.
    for (const auto& [id, entry] : buildingsToDespawnCheck) buildingsToCheck.push_back(id);
    for (const std::uint32_t id : buildingsToCheck) {
      const auto entry = buildingsToDespawnCheck.find(id);
      // Looked up afresh, since destroying an earlier building in this pass may have removed this
      // entry too.
      if (entry == buildingsToDespawnCheck.end() || curTime < static_cast<float>(entry->second.despawnTime)) continue;
      const Ref<BuildingBase> building = entry->second.bb;
      if (!building) {
        buildingsToDespawnCheck.erase(entry);
        continue;
      }
      Guarded([&] {
        building->needDestroyFX = true;
        building->MyDestroy();
      });
    }
    // Comes after the destructions, so tables they have marked are written in the same pass.
    SaveMarkedNow();
  }
}

void ConstructManager::SaveMarkedNow() {
  // Without a saving service the marks stay in the list for a later attempt.
  if (!ServerSaving::Instance) return;
  // The list is emptied before writing starts, so a mark made during a save lands in the new list
  // and waits for the next pass.
  for (const int category : std::exchange(buildingsCategoriesToSave, {})) {
    if (category >= 0 && category < std::ssize(buildings))
      Guarded([&] { ServerSaving::Instance->SaveBuildings(category, buildings[category]); });
  }
}

void ConstructManager::LoadAllBuildings(const std::vector<BuildingTable>& loaded) {
  if (!RequireServer()) return;
  // One empty table per construction, whatever the saves hold: a construction without a saved
  // table starts empty, and saved tables beyond the list are not loaded.
  buildings.assign(constructions.size(), {});
  buildIterator = 0;
  for (int category = 0; category < std::ssize(constructions); ++category) {
    const BuildingTable none;
    const BuildingTable& saved = category < std::ssize(loaded) ? loaded[category] : none;
    Log::Message("buildings {0} loaded buildings count: {1}", category, saved.size());
    const ConstructionBase& construction = *constructions[category];
    for (const auto& [oldId, record] : saved) {
      // Saved ids are replaced by a fresh count: with 3 records in the first table and 2 in the
      // second, they become 0 to 2 and 3 to 4.
      const std::uint32_t id = buildIterator++;
      // Stored before the spawn, so a record whose building cannot be created still stays in the
      // table and in later saves.
      buildings[category][id] = DeepCopy(record);
      const Ref<BuildingBase> building = SpawnBuilding(construction, record.pos, record.rot, id);
      if (!building) continue;
      Guarded([&, &record = record] {
        building->BaseLoad(record.health, record.builded, record.ints, record.bools, record.vectors, record.strings,
                           construction.isStorage ? record.storageItems : std::nullopt);
      });
      // The saved time is absolute and is passed on as it is, so loading does not restart the
      // countdown.
      if (record.despawnTime != -1) AddDespawn(id, building, record.despawnTime);
    }
  }
  buildingsCategoriesToSave.clear();  // the files hold all of it already
}

Ref<BuildingBase> ConstructManager::FindBuilding(std::uint32_t buildId) const {
  // Searches the scenes instead of the tables, so its cost grows with the number of buildings.
  // Destroyed ones are skipped because they can still be found there for a while.
  for (const Ref<BuildingBase>& building : Scenes::FindComponents<BuildingBase>()) {
    if (building->construction && building->buildingId == buildId && !building->IsDestroyed()) return building;
  }
  return nullptr;
}

}  // namespace df
