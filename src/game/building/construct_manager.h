#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/records/building_save.h"
#include "platform/core/peer.h"
#include "platform/core/routine.h"
#include "platform/net/network_component.h"
#include "platform/net/remote_call.h"
#include "platform/scene/layer_mask.h"

namespace df {

class BuildingBase;
class ConstrMarkConditionPlank;
class MarkTripWire;
struct ConstructionBase;

/// The construction service. On the server it turns placement requests into buildings, keeps one table of saved
/// records for each construction category, hands changed categories to the saves once a minute, despawns buildings
/// whose time is up, and recreates the saved ones at load. On a client it runs the placement preview and the one
/// placed mark, which cost nothing until they are built.
class ConstructManager final : public NetworkComponent {
  using Self = ConstructManager;

 public:
  using BuildingSave = df::BuildingSave;

  struct BuildingDespawn {
    Ref<BuildingBase> bb;
    int despawnTime = -1;
  };

  static void Describe(Type<ConstructManager>& type);

  static inline PeerLocal<Ref<ConstructManager>> Instance;

  /// Bound the durability categories of items: badly damaged, damaged.
  static constexpr float badlyDamaged = 0.1f;
  static constexpr float damaged = 0.4f;

  // The server's half.

  /// Takes the mark's material from the player of `connId` and places the building, with the trip wire's second
  /// stick or the surface tag of a plank or a note.
  void ServerSpawnMarkupBuilding(int matId, int matCount, int constrId, Vec3 pos, Quat rot, std::optional<Vec3> twpos,
                                 std::optional<Quat> twrot, const std::string& tagOver, int connId);
  void SaveChange(int constrId, std::uint32_t buildId, int health, bool builded, std::vector<int> ints,
                  std::vector<bool> bools, std::vector<Vec3> vectors, std::vector<std::string> strings);
  void SaveChangeStorage(int constrId, std::uint32_t buildId, std::optional<PlayerItems> items);
  void SaveBuildings(int id);
  void RemoveBuilding(int constrId, std::uint32_t buildId);
  void RemoveFromDespawn(int constrId, std::uint32_t buildId);
  void UpdateBuildingDespawnTimer(int constrId, std::uint32_t buildId, int hours, int minutes);
  /// Once, with the tables read from the files.
  void LoadAllBuildings(const std::vector<BuildingTable>& loaded);
  /// Every marked category to the saves now, as at any stop of the server.
  void SaveMarkedNow();

  /// The building with that id, if it stands.
  Ref<BuildingBase> FindBuilding(std::uint32_t buildId) const;

  Command<Quat> CmdWannaPlaceMark{this, &Self::OnCmdWannaPlaceMark};

  std::vector<const ConstructionBase*> constructions;
  std::vector<BuildingTable> buildings;
  std::vector<int> buildingsCategoriesToSave;
  std::uint32_t buildIterator = 0;
  std::map<std::uint32_t, BuildingDespawn> buildingsToDespawnCheck;

  // The client's half: the preview and the placed mark.

  static inline PeerLocal<bool> canBuild;
  static inline PeerLocal<bool> canSnappedBuild;
  static inline PeerLocal<Quat> lookAligmentRot;
  static inline PeerLocal<Vec3> lookPos;
  static inline PeerLocal<Ref<Object>> playerCam;
  static inline PeerLocal<int> curMarkupId{-1};

  bool IsSnapped() const { return isSnapped; }
  /// Written by the look ray; only while a preview other than a plank's runs, on a peer with a client.
  void SetSnapped(bool value);

  void WannaMarkup(int id, const ConstructionBase* constr);
  void PlaceMarked();
  void ClearMarkup();
  void ClearSingleMark();

  LayerMask buildLayers;

 private:
  void OnWake() override;
  void OnDestroy() override;
  void OnStartServer() override;
  void OnStopServer() override;
  void Update() override;  // the preview's

  Routine DespawnCheck();
  void OnCmdWannaPlaceMark(Connection& sender, Quat rotation);
  Ref<BuildingBase> SpawnBuilding(const ConstructionBase& construction, Vec3 pos, Quat rot, std::uint32_t id);
  void AddDespawn(std::uint32_t buildId, const Ref<BuildingBase>& building, int despawnTime);

  void CreateMarkup();
  void PlaceFloar();
  void PlaceWall();
  void PlaceTripWire();
  void PlacePlank();
  bool CalcSnaps(Vec3& normal, bool ground) const;
  void FixedStep();

  RoutineHandle despawnCheck;
  std::vector<std::uint32_t> buildingsToCheck;
  float curTime = 0;

  bool isSnapped = false;
  const ConstructionBase* curMarkup = nullptr;
  Ref<ConstrMarkConditionPlank> curPlank;
  Ref<Object> curMark;
  float rotate = 0;
  Ref<Object> singleMark;
  float dTime = 0;
  bool needRot = false;
  bool setted = false;
  bool isFirstStage = true;
  Ref<MarkTripWire> tripwire;
};

}  // namespace df
