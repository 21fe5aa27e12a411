/*
 * Runs a clock from 0 to kHalfCycle and blends the look of curPreset into that of nextPreset by
 * it, writing the result to the current atmosphere, the main light and the registered water.
 * Update drives this through UpdateLighting, which hands over to ApplyLight. When a half-cycle
 * ends, the server picks the next preset and broadcasts it, while a client pauses until that
 * message comes. Restore sets the clock, direction and presets at once, from a save on the server
 * or from TargetUpdateCalcs on a client. The clock stands still until both presets are set.
 */
#include "game/world/sky/day_night_manager.h"

#include <glm/gtx/color_space.hpp>

#include "game/records/layers.h"
#include "game/session/server_saving.h"
#include "platform/core/random.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/water_surface.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

constexpr float kDefaultCycleSpeed = 0.000033f;
constexpr float kLightSearchSeconds = 0.2f;
constexpr float kBunkerDensity = 0.75f;
constexpr float kBunkerIntensity = 0.1f;

/// As bright as `color`, in another hue (0 to 1) and saturation.
Color Recolored(Color color, float hue, float saturation) {
  // The largest channel is the V of HSV, so keeping it keeps the brightness: (0.2, 0.5, 0.4) with
  // hue 0.3 and saturation 0.3 turns to 108 degrees at V 0.5, about (0.38, 0.5, 0.35).
  const Vec3 rgb = glm::rgbColor(Vec3(hue * 360, saturation, std::max({color.r, color.g, color.b})));
  return {rgb.r, rgb.g, rgb.b};
}

}  // namespace

REGISTER_COMPONENT(DayNightManager);

void DayNightManager::Describe(Type<DayNightManager>& type) {
  type.Field("disable", &DayNightManager::disable);
  type.Field("reduceDensity", &DayNightManager::reduceDensity);
  type.Field("bunkerFogColor", &DayNightManager::bunkerFogColor);
  type.Field("bunkerAmbientColor", &DayNightManager::bunkerAmbientColor);
  type.Field("underwaterH", &DayNightManager::underwaterH);
  type.Field("underwaterV", &DayNightManager::underwaterV);
  type.Field("underwaterDensity", &DayNightManager::underwaterDensity);
  type.Field("speed", &DayNightManager::speed);
  type.Field("curveToNight", &DayNightManager::curveToNight);
  type.Field("curveToDay", &DayNightManager::curveToDay);
  type.Field("daysPresets", &DayNightManager::daysPresets);
  type.Field("nightsPresets", &DayNightManager::nightsPresets);
  type.Field("timeToSync", &DayNightManager::timeToSync);
}

void DayNightManager::SetupHashes() {
  const Ref<Object> light = Scenes::FindWithTag(Tag::kMainLight);
  // Tries again until the tagged light exists. Meanwhile inited holds the server's clock, and
  // UpdateLighting returns early for want of dirLight.
  if (!light) return CallAfter("SetupHashes", kLightSearchSeconds, &DayNightManager::SetupHashes);
  dirLight = light->Get<Light>();
  inited = true;
}

void DayNightManager::Update() {
  if (disable || pause || !curPreset || !nextPreset || (IsServer() && !inited)) return;
  TimeOfDay += Clock::Delta() * speed;
  if (TimeOfDay >= kHalfCycle) {
    if (IsServer()) return ServerSetNewRandomPreset();
    // Keeps the last look on screen until OnRpcSetNewPreset or Restore clears the pause.
    pause = true;
    return;
  }
  UpdateLighting(TimeOfDay / kHalfCycle);
  if (!IsServer()) return;
  curSyncTime += Clock::Delta();
  if (curSyncTime < timeToSync) return;
  curSyncTime = 0;
  RpcSyncCycle(TimeOfDay, speed);
}

// After the console has set a day during the day, the current id belongs to the other list and may lie beyond this one.
const DayNightPreset* DayNightManager::PresetOrFirst(bool night, int& id) const {
  const auto& presets = Presets(night);
  // id is a reference, so the caller's stored id is corrected too: 5 in a list of 3 becomes 0.
  if (id < 0 || id >= std::ssize(presets)) id = 0;
  return presets.empty() ? nullptr : presets[id];
}

void DayNightManager::Restore(float timeOfDay, bool newToNight, int curId, int nextId) {
  pause = false;
  TimeOfDay = timeOfDay;
  toNight = newToNight;
  // A half-cycle toward night starts from a day, so the current preset comes from the list
  // opposite to toNight.
  curPreset = PresetOrFirst(!toNight, curPresetId = curId);
  nextPreset = PresetOrFirst(toNight, nextPresetId = nextId);
}

void DayNightManager::FirstSetup(float curTime, bool newToNight, int curId, int nextId) {
  if (!RequireServer()) return;
  if (curTime != kFreshWorld) return Restore(curTime, newToNight, curId, nextId);
  const int day = RandomInt(0, DaysCount());
  Restore(0, true, day, RandomInt(0, NightsCount()));
}

void DayNightManager::SaveDNM() const {
  ServerSaving::Instance->SaveDNM({TimeOfDay, toNight, curPresetId, nextPresetId});
}

void DayNightManager::ServerOnClientConnectedToServer(Connection& connection) {
  if (RequireServer()) TargetUpdateCalcs.To(connection, TimeOfDay, speed, toNight, curPresetId, nextPresetId);
}

void DayNightManager::SetCycleSpeed(float newSpeed) {
  if (!RequireServer()) return;
  speed = newSpeed;
  RpcSyncCycle(TimeOfDay, speed);
}

void DayNightManager::SetDefaultCycleSpeed() { SetCycleSpeed(kDefaultCycleSpeed); }

void DayNightManager::SetTimeOfDay(float time) {
  if (!RequireServer()) return;
  TimeOfDay = std::clamp(time, 0.f, kHalfCycle);
  RpcSyncCycle(TimeOfDay, speed);
}

void DayNightManager::ServerSetNewRandomPreset() {
  ServerSetNewPreset(!toNight, RandomInt(0, static_cast<int>(Presets(!toNight).size())));
}

void DayNightManager::ServerSetNewPreset(bool newToNight, int id) {
  if (!RequireServer()) return;
  TimeOfDay = 0;
  toNight = newToNight;
  // Must come before nextPreset and nextPresetId are overwritten below, or the half-cycle would
  // not start from the look that the last one was heading for.
  curPreset = nextPreset;
  curPresetId = nextPresetId;
  if (id >= 0 && id < std::ssize(Presets(toNight))) {
    nextPreset = Presets(toNight)[nextPresetId = id];
  } else {
    Log::Error("{}", toNight ? "No such night index" : "No such day index");
  }
  RpcSetNewPreset(toNight, nextPresetId);
}

void DayNightManager::OnRpcSyncCycle(float timeOfDay, float newSpeed) {
  TimeOfDay = timeOfDay;
  speed = newSpeed;
}

void DayNightManager::OnRpcSetNewPreset(bool newToNight, int newNextId) {
  // A peer that is also the server has moved on already; doing it again would make nextPreset the
  // current one too early.
  if (IsServer()) return;
  pause = false;
  toNight = newToNight;
  TimeOfDay = 0;
  curPreset = nextPreset;
  nextPreset = PresetOrFirst(toNight, nextPresetId = newNextId);
}

void DayNightManager::OnTargetUpdateCalcs(float timeOfDay, float newSpeed, bool newToNight, int curId, int nextId) {
  if (IsServer()) return;
  speed = newSpeed;
  Restore(timeOfDay, newToNight, curId, nextId);
}

void DayNightManager::SetupWater() {
  for (const Ref<WaterSurface>& water : Scenes::FindComponents<WaterSurface>()) {
    // Both lists grow together, so index i means the same water in each. The colour must be read
    // before UpdateLighting tints the water, because it is the daytime colour to return to.
    waterSetters.push_back(water);
    waterSettersColors.push_back(water->GetColor());
  }
}

void DayNightManager::UpdateLighting(float timePercent) {
  if (!dirLight || !curPreset || !nextPreset) return;
  const float blend = Clamp01((toNight ? curveToNight : curveToDay).Evaluate(timePercent));
  const auto mixed = [&](auto DayNightPreset::*value) { return Lerp(curPreset->*value, nextPreset->*value, blend); };
  using Preset = DayNightPreset;
  Graphics::CurrentAtmosphere().sky = {mixed(&Preset::colorTop), mixed(&Preset::colorBottom), mixed(&Preset::offset),
                                       mixed(&Preset::distance), mixed(&Preset::falloff),     mixed(&Preset::stars),
                                       mixed(&Preset::moon)};
  for (std::size_t i = 0; i < waterSetters.size(); ++i) {
    const Color own = waterSettersColors[i];
    // The night's colorBottom is the night end both ways: toward night at blend 0.25 the water is
    // three quarters its own colour, toward day at 0.25 three quarters the night's. Water that has
    // gone is skipped but keeps its slot.
    if (waterSetters[i])
      waterSetters[i]->SetColor(toNight ? Lerp(own, nextPreset->colorBottom, blend)
                                        : Lerp(curPreset->colorBottom, own, blend));
  }
  ApplyLight(blend);
}

void DayNightManager::ApplyLight(float blend) {
  Atmosphere& air = Graphics::CurrentAtmosphere();
  // The open-air values are written afresh on each call, so leaving the bunker or the water needs
  // no undo, and Recolored starts from the blend rather than from its own last result.
  dirLight->color = Lerp(curPreset->colorLight, nextPreset->colorLight, blend);
  dirLight->intensity = Lerp(curPreset->intensity, nextPreset->intensity, blend);
  air.ambient = air.fogColor = Lerp(curPreset->colorFog, nextPreset->colorFog, blend);
  air.fogDensity = Lerp(curPreset->density, nextPreset->density, blend);
  if (IsServer()) return;
  if (bunkerLight) {
    dirLight->intensity = kBunkerIntensity;
    air.ambient = bunkerAmbientColor.ToColor();
    air.fogColor = bunkerFogColor;
    // Either flag or both take reduceDensity off once: 0.75 - 0.5 leaves 0.25 by default.
    air.fogDensity = kBunkerDensity - (flashlight || flashLightZone ? reduceDensity : 0);
  } else if (underwater) {
    dirLight->color = Recolored(dirLight->color, underwaterH, underwaterV);
    air.fogColor = Recolored(air.fogColor, underwaterH, underwaterV);
    air.fogDensity = underwaterDensity;
  }
}

}  // namespace df
