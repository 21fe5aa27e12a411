#pragma once

#include "game/world/sky/day_night_preset.h"
#include "platform/net/network_component.h"

namespace df {

class Light;
class WaterSurface;

/// The clock of the day. It runs from 0 to 12 while the look blends from a day preset to a night preset, and then
/// again on the way back. The server decides; clients run the same clock between its corrections.
class DayNightManager final : public NetworkComponent {
 public:
  static constexpr float kHalfCycle = 12;

  /// The time that `FirstSetup` is given for a world without a save.
  static constexpr float kFreshWorld = -1;

  static void Describe(Type<DayNightManager>& type);

  ObserversCall<float, float> RpcSyncCycle{this, &DayNightManager::OnRpcSyncCycle};
  ObserversCall<bool, int> RpcSetNewPreset{this, &DayNightManager::OnRpcSetNewPreset};
  TargetCall<float, float, bool, int, int> TargetUpdateCalcs{this, &DayNightManager::OnTargetUpdateCalcs};

  // On the server.

  void FirstSetup(float curTime, bool toNight, int curPresetId, int nextPresetId);
  void ServerOnClientConnectedToServer(Connection& connection);
  void SaveDNM() const;
  void SetCycleSpeed(float newSpeed);
  void SetDefaultCycleSpeed();
  void SetTimeOfDay(float time);
  void SetDay(int id) { ServerSetNewPreset(false, id); }
  void SetNight(int id) { ServerSetNewPreset(true, id); }

  /// Starts a half-cycle from the preset that was next toward this one.
  void ServerSetNewPreset(bool toNight, int id);
  void ServerSetNewRandomPreset();

  /// From now on the scene's water darkens with the night.
  void SetupWater();

  /// Applies the look of that fraction of the half-cycle.
  void UpdateLighting(float timePercent);

  float curTime() const { return TimeOfDay; }
  float Speed() const { return speed; }
  int DaysCount() const { return static_cast<int>(daysPresets.size()); }
  int NightsCount() const { return static_cast<int>(nightsPresets.size()); }

  // Where the local player is. A peer that runs a server keeps the open-air look.

  bool bunkerLight = false;
  bool flashlight = false;
  bool flashLightZone = false;
  bool underwater = false;

 private:
  void OnWake() override { SetupHashes(); }
  void Update() override;
  void SetupHashes();

  void OnRpcSyncCycle(float timeOfDay, float newSpeed);
  void OnRpcSetNewPreset(bool newToNight, int newNextId);
  void OnTargetUpdateCalcs(float timeOfDay, float newSpeed, bool newToNight, int curId, int nextId);

  const std::vector<const DayNightPreset*>& Presets(bool night) const { return night ? nightsPresets : daysPresets; }
  const DayNightPreset* PresetOrFirst(bool night, int& id) const;
  void Restore(float timeOfDay, bool newToNight, int curId, int nextId);
  void ApplyLight(float blend);

  bool disable = true;
  bool pause = false;  // a client waits at the end of a half-cycle for the server
  bool inited = false;
  float reduceDensity = 0.5f;
  Color bunkerFogColor = kBlack;
  ColorBytes bunkerAmbientColor{0, 0, 0, 0};
  float underwaterH = 0.3f;
  float underwaterV = 0.3f;  // the saturation
  float underwaterDensity = 0.3f;
  Ref<Light> dirLight;

  float TimeOfDay = 0;
  float speed = 1;  // of the clock, in a second
  Curve curveToNight;
  Curve curveToDay;
  bool toNight = true;
  std::vector<const DayNightPreset*> daysPresets;
  std::vector<const DayNightPreset*> nightsPresets;
  const DayNightPreset* curPreset = nullptr;
  const DayNightPreset* nextPreset = nullptr;
  int curPresetId = 0;
  int nextPresetId = 0;
  float timeToSync = 60;
  float curSyncTime = 0;

  std::vector<Ref<WaterSurface>> waterSetters;
  std::vector<Color> waterSettersColors;
};

}  // namespace df
