/*
 * Keeps hunger, thirst, healing and lasting damage on the server and mirrors the results to the
 * owner. CheckStats drains the counters and runs the damage ticks, food and zones add to the
 * values, and SendStats carries health, food and thirst to OnTargetUpdateMainStats, which fills
 * the screen. The drains scale with the frame time, so CheckStats expects one call a frame. Code
 * that changes these values has to call SendStats, or the owner goes on seeing the old ones.
 */
#include "game/interface/sound/player_sounds_system.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/player/player_sync_vars.h"
#include "game/records/item_base.h"
#include "game/world/zones/base_zone.h"
#include "platform/core/random.h"

namespace df {
namespace {

// A body heals only when it is fed and watered, by itself up to one health and by a fire up to another.
constexpr int kFed = 100;
constexpr int kWatered = 70;
constexpr int kRegeneratesTo = 60;
constexpr int kZoneHealsTo = 80;

/// Below this health the edges of the screen stay red.
constexpr float kBloodiedBelow = 30;

/// Counts down, and tells when the counter has run out and been refilled.
bool RunsOut(float& counter, float amount, float refill) {
  counter -= amount;
  if (counter > 0) return false;
  // The overshoot is dropped, and one call gives at most one point: 0.5 left, 2 taken and a refill
  // of 140 leave 140, not 138.5.
  counter = refill;
  return true;
}

/// How often a blow to the head is too much for the bowels.
constexpr float kFrightPercent = 10;

}  // namespace

void PlayerStats::CheckStats() {
  if (Drain()) SendStats(false);
  bool needUpdateMainStats = RunTick(dmgBleeding, bleeding > 0, DamageType::True);
  // Must come before the other ticks join the flag, as bleeding wears off by its own ticks alone:
  // 3 points mean three ticks of damage.
  if (needUpdateMainStats) --bleeding;
  // The |= runs the tick even when the flag is already set; a short-circuiting || would skip it.
  needUpdateMainStats |= RunTick(dmgFood, food == 0, DamageType::True);
  needUpdateMainStats |= RunTick(dmgHydration, thirst == 0, DamageType::True);
  RunTick(dmgOxygen, oxygen == 0, DamageType::True);
  if (RunTick(dmgRadiation, radiation > 0, DamageType::Radiation)) --radiation;
  if (needUpdateMainStats) SendStats(false);
}

// As (food, thirst).
Vec2 PlayerStats::DrainSteps() const {
  // Attacking outranks running. With the default steps a point of food lasts 110 seconds at rest,
  // about 12 walking (110 / 9.16), 8 running and 6 attacking.
  if (isAttaking)
    return isWalking ? Vec2(walkAttackFoodStep, walkAttackThirstStep) : Vec2(attackFoodStep, attackThirstStep);
  if (isRunning) return {runFoodStep, runThirstStep};
  return isWalking ? Vec2(walkFoodStep, walkThirstStep) : Vec2(1, 1);
}

bool PlayerStats::Drain() {
  const Vec2 drain = DrainSteps() * Clock::Delta();
  const bool thirstier = RunsOut(counterThirst, drain.y, defThirstTime);
  const bool hungrier = RunsOut(counterFood, drain.x, defFoodTime);
  if (thirstier) thirst = std::max(thirst - 1, 0);
  if (hungrier) food = std::max(food - 1, 0);
  // The counter is tested first so that it runs even while the body cannot heal; a missed chance
  // comes again after a full defHealingTime.
  const bool heals = RunsOut(counterHealing, Clock::Delta(), defHealingTime) && food > kFed && thirst > kWatered &&
                     health < kRegeneratesTo;
  if (heals) {
    --food;
    --thirst;
    AddHealth(1);
  }
  return thirstier || hungrier || heals;
}

// The next time outlasts a recovery, so going hungry, eating and going hungry again within one
// period does not hurt twice.
bool PlayerStats::RunTick(DamageTick& tick, bool amiss, DamageType kind) {
  if (!amiss || Clock::Now() <= tick.next) return false;
  TakeDamage(tick.damage, BodyPart::Head, kind);
  tick.next = Clock::Now() + tick.period;
  return true;
}

void PlayerStats::FoodHeal(const ItemBase* item) {
  if (!RequireServer()) return;
  AddHealth(item->healthRestore);
  food = std::min(food + item->foodRestore, maxFood);
  thirst = std::min(thirst + item->thirstRestore, maxThirst);
  SendStats(false);
}

void PlayerStats::HealByZone(int val) {
  if (!RequireServer() || Clock::Now() < nextHealTime) return;
  // Booked before the test, so several zones together heal once per minHealOffset, and a refused
  // try has to wait as long.
  nextHealTime = Clock::Now() + minHealOffset;
  const bool heals = food > kFed && thirst > kWatered && health < kZoneHealsTo;
  SetIsHealing(heals);
  if (!heals) return;
  AddHealth(val);
  SendStats(false);
}

void PlayerStats::AddDamageZone(BaseZone& zone) {
  if (std::ranges::count(damageZones, Ref<BaseZone>(zone)) == 0) damageZones.emplace_back(zone);
}

void PlayerStats::RemoveDamageZone(BaseZone& zone) { std::erase(damageZones, Ref<BaseZone>(zone)); }

void PlayerStats::AddHealingZone(BaseZone& zone) {
  if (std::ranges::count(healingZones, Ref<BaseZone>(zone)) == 0) healingZones.emplace_back(zone);
}

void PlayerStats::RemoveHealingZone(BaseZone& zone) {
  std::erase(healingZones, Ref<BaseZone>(zone));
  // Leaving one of two overlapping zones keeps the healing sign lit; it goes out with the last.
  if (healingZones.empty()) SetIsHealing(false);
}

void PlayerStats::ClearZones() {
  for (auto* zones : {&damageZones, &healingZones}) {
    // The list is emptied before its zones are told, so a zone that calls back into
    // RemoveDamageZone or RemoveHealingZone cannot erase from the vector being walked.
    for (const Ref<BaseZone>& zone : std::exchange(*zones, {})) {
      if (zone) zone->RemovePlayerFromZone(this);
    }
  }
  SetIsHealing(false);
}
void PlayerStats::SetIsHealing(bool val) { PSV->isHealing = val; }
void PlayerStats::IsHealingChanged(bool newV) { UIManager::Instance->SetHealing(newV); }
void PlayerStats::SendStats(bool damage) { TargetUpdateMainStats(health, food, thirst, damage); }

void PlayerStats::OwnTakeDamageLogick(BodyPart bodyPart, DamageType damageType) {
  SendStats(true);
  ServerTakeDamageSound(bodyPart, damageType);
  if (bodyPart == BodyPart::Head && RandomFloat(0, 100) <= kFrightPercent) PCC->PI->Poop();
}

void PlayerStats::ServerTakeDamageSound(BodyPart bodyPart, DamageType damageType) {
  switch (damageType) {
    case DamageType::None: return Log::Error("No damage type");
    case DamageType::Heat: return PSS->TargetPlayFireHit();
    case DamageType::Cold:
    case DamageType::Electric:
    case DamageType::Explosion:
    case DamageType::Falling:
    case DamageType::Radiation:
    case DamageType::True: return;
    // A new damage type lands here and sounds like a hit unless it joins the silent ones above.
    default: return PSS->TargetPlayHit(bodyPart == BodyPart::Head);
  }
}

// A host's values are the server's own, and may be newer than the message.
void PlayerStats::OnTargetUpdateMainStats(int newHP, int newFood, int newThirst, bool damage) {
  if (!IsServer()) {
    SetHealth(newHP);
    food = newFood;
    thirst = newThirst;
  }
  UIManager::Instance->SetMainStats(health, food, thirst);
  if (damage) curBlood = 1;
  // Health of 30 or more gives 0, 15 gives 0.5 and 0 gives 1.
  needBlood = std::max(1 - static_cast<float>(health) / kBloodiedBelow, 0.f);
}

}  // namespace df
