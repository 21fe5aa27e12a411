/*
 * Takes a log wall through its stages: logs are brought and then sharpened, holes are dug
 * independently, sharpened logs are set into holes, and rope finishes it. Counts rise and fall as
 * one stage uses up another's output, while flags record that a stage was completed once. The menu
 * and the handlers read both, and BuildingStaged runs the timed work. When finished, the wall
 * shows its final mesh and, on the server, becomes an obstacle for navigation.
 */
#include "game/building/types/building_wooden_wall.h"

#include "game/records/item_base.h"
#include "game/world/zones/damage_zone.h"
#include "platform/navigation/nav_surface.h"
#include "platform/net/connection.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"

namespace df {

namespace {

/// Room left round the finished wall, so that those who go round it do not catch on its ends.
constexpr Vec3 kClearance{0.4f, 0, 0.4f};

}  // namespace

REGISTER_COMPONENT(BuildingWoodenWall);

// healthPerLog is not registered, as it is worked out at start by ComputeHealth.
void BuildingWoodenWall::Describe(Type<BuildingWoodenWall>& type) {
  type.Base<BuildingStaged>();
  type.Field("triggers", &Self::triggers);
  type.Field("damageZone", &Self::damageZone);
  type.Field("markupItem", &Self::markupItem);
  type.Field("logsCount", &Self::logsCount);
  type.Field("log", &Self::log);
  type.Field("storedLogsDefault", &Self::storedLogsDefault);
  type.Field("spades", &Self::spades);
  type.Field("spadesDamage", &Self::spadesDamage);
  type.Field("digTimePerLog", &Self::digTimePerLog);
  type.Field("digs", &Self::digs);
  type.Field("knifes", &Self::knifes);
  type.Field("knifesDamage", &Self::knifesDamage);
  type.Field("sharpTimePerLogKnife", &Self::sharpTimePerLogKnife);
  type.Field("axes", &Self::axes);
  type.Field("axesDamage", &Self::axesDamage);
  type.Field("sharpTimePerLogAxe", &Self::sharpTimePerLogAxe);
  type.Field("storedLogsSharped", &Self::storedLogsSharped);
  type.Field("mallets", &Self::mallets);
  type.Field("malletDamage", &Self::malletDamage);
  type.Field("placeTimePerLog", &Self::placeTimePerLog);
  type.Field("placedLogs", &Self::placedLogs);
  type.Field("rope", &Self::rope);
  type.Field("ropesCount", &Self::ropesCount);
  type.Field("finalBuildTime", &Self::finalBuildTime);
  type.Field("markup", &Self::markup);
  // The registered name differs from the member here, while the spears register the same member as
  // finalMesh. Data that refers to the field by name has to use this string.
  type.Field("finalLogsMesh", &Self::finalMesh);
  type.Field("buildFX", &Self::buildFX);
  type.Field("buildCollider", &Self::buildCollider);
  type.Field("buildedCollider", &Self::buildedCollider);
}

// There is no asServer test, so the rows are redrawn on the server as well as on clients.
void BuildingWoodenWall::OnIntsUpdated(ListOperation, int index, int, int, bool) {
  switch (index) {
    case kBrought: return SetStoredLogs();
    case kSharped: return SetStoredSharpedLogs();
    case kDug: return SetDigs();
    case kSet: return SetSettuped();
    default: return;
  }
}

void BuildingWoodenWall::SpecificInit() {
  for (const auto* row : {&storedLogsDefault, &storedLogsSharped, &placedLogs, &digs}) HideAll(*row);
  if (finalMesh) finalMesh->SetActive(false);
  InitSaves();
}

void BuildingWoodenWall::InitSaves() {
  for (int slot = 0; slot < kIntSlots; ++slot) intSaves.Add(0);
  for (int slot = 0; slot < kBoolSlots; ++slot) boolSaves.Add(false);
}

// ComputeHealth comes before any stage can run because putting and placing logs both pass
// healthPerLog on. A finished wall skips the rows, whose models stay hidden from SpecificInit.
void BuildingWoodenWall::SpecificStart() {
  ComputeHealth(logsCount, healthPerLog);
  SetUpTriggers();
  if (Builded()) return SetBuilded();
  SetStoredLogs();
  SetStoredSharpedLogs();
  SetDigs();
  SetSettuped();
}

// Only kSet needs clearing: by the time every log is set, PlaceLog has already counted kSharped
// and kDug down to zero.
void BuildingWoodenWall::ClearFinishedSlots() { intSaves.Set(kSet, 0); }

// The set logs are hidden explicitly because the final mesh takes their place.
void BuildingWoodenWall::SetBuilded() {
  ShowFinished();
  HideAll(placedLogs);
  BlockTheWay();
}

// Enemies find their way round the finished wall.
void BuildingWoodenWall::BlockTheWay() {
  // Only a box collider can be turned into an obstacle, so any other shape leaves navigation
  // unchanged. The Peek test makes repeated calls harmless, as the obstacle is added once.
  const Ref<BoxCollider> box = buildedCollider ? buildedCollider.As<BoxCollider>() : nullptr;
  if (!IsServer() || !box || box->GetObject().Peek<NavObstacle>()) return;
  // A collider sized 3 by 2 by 0.5 gives an obstacle of 3.4 by 2 by 0.9; the centre stays where it
  // is.
  box->GetObject().Add<NavObstacle>().SetBox(box->Center(), box->Size() + kClearance);
}

void BuildingWoodenWall::SetStoredLogs() { ShowFirst(storedLogsDefault, Int(kBrought), logsCount); }
void BuildingWoodenWall::SetStoredSharpedLogs() { ShowLast(storedLogsSharped, Int(kSharped), logsCount); }
void BuildingWoodenWall::SetDigs() { ShowFirst(digs, Int(kDug), logsCount); }
// Holes show from the front and set logs from the back, so they share the line without
// overlapping: with 2 of 6 logs set, the first four places are holes and the last two hold logs.
void BuildingWoodenWall::SetSettuped() { ShowLast(placedLogs, Int(kSet), logsCount); }

// Digging is not a condition, so one may sharpen before any hole exists; placing is the first
// stage that needs both.
bool BuildingWoodenWall::CanSharpen() const {
  return Int(kSharped) < logsCount && Flag(kAllBrought) && !Flag(kAllSharped);
}

bool BuildingWoodenWall::CanPlace() const {
  return Int(kSet) < logsCount && Flag(kAllBrought) && Flag(kAllSharped) && Flag(kAllDug) && !Flag(kAllSet);
}

// The counts cannot answer this, since sharpened logs and holes are back at zero once all logs are
// set.
bool BuildingWoodenWall::AllDone() const {
  return Flag(kAllBrought) && Flag(kAllSharped) && Flag(kAllDug) && Flag(kAllSet);
}

std::vector<BuildingBase::BuildingAction> BuildingWoodenWall::GetActions() {
  std::vector<BuildingAction> actions;
  if (Builded()) return actions;
  if (Int(kBrought) < logsCount && !Flag(kAllBrought))
    actions.emplace_back(Label("UI/GameBuild/Place"), Send(&Self::CmdPutLog), 0.f, log, 1);
  if (CanSharpen())
    AddSharpenEntries(actions, Int(kBrought), Send(&Self::CmdSharpLogKnife), Send(&Self::CmdSharpLogAxe));
  // The flag matters once placing begins: each log set lowers kDug below logsCount, and the count
  // alone would offer digging again.
  if (Int(kDug) < logsCount && !Flag(kAllDug)) {
    // The time covers all holes still to dig: with 2 of 6 dug at 5 seconds each, it shows 20
    // seconds.
    AddToolEntries(actions, Label("UI/GameBuild/Dig"), spades, digTimePerLog * (logsCount - Int(kDug)),
                   Send(&Self::CmdDig));
  }
  if (CanPlace()) {
    // Every placement uses up a sharpened log, so kSharped is the number still to place. After 2
    // of 6 it is 4, and the time shown shrinks to match.
    AddToolEntries(actions, Label("UI/GameBuild/Place"), mallets, placeTimePerLog * Int(kSharped),
                   Send(&Self::CmdPlaceLog));
  }
  if (AllDone())
    actions.emplace_back(Label("UI/GameBuild/Build"), Send(&Self::CmdBuildIt), finalBuildTime, rope, ropesCount);
  return actions;
}

void BuildingWoodenWall::OnCmdPutLog(Connection& sender, int netId) {
  if (Int(kBrought) >= logsCount || Flag(kAllBrought)) return;
  StartAction(PutPart(sender.ClientId(), netId, log, kBrought, logsCount, kAllBrought, healthPerLog));
}

// The three repeating stages: one unit is a log sharpened, a hole dug or a log set into its hole.
Routine BuildingWoodenWall::SharpLog(int connId, int netId, bool axe) {
  return Sharpen(connId, netId, axe, kBrought, kSharped, logsCount, kAllSharped);
}

// A hole only raises its own count, and the final 0 means that digging adds no health.
Routine BuildingWoodenWall::Dig(int connId, int netId) {
  Stage stage{&spades, digTimePerLog, spadesDamage, kDug, logsCount, kAllDug, {{kDug, 1}}, 0};
  return RepeatStage(connId, netId, std::move(stage));
}

// Each unit moves three counts together. Starting from 6 sharpened logs and 6 holes, two units
// leave 4 and 4 with 2 set, so the sum of kDug and kSet stays at 6.
Routine BuildingWoodenWall::PlaceLog(int connId, int netId) {
  Stage stage{
      &mallets,    placeTimePerLog, malletDamage, kSet, logsCount, kAllSet, {{kSharped, -1}, {kDug, -1}, {kSet, 1}},
      healthPerLog};
  return RepeatStage(connId, netId, std::move(stage));
}

void BuildingWoodenWall::OnCmdSharpLogKnife(Connection& sender, int netId) {
  if (CanSharpen()) StartAction(SharpLog(sender.ClientId(), netId, false));
}

void BuildingWoodenWall::OnCmdSharpLogAxe(Connection& sender, int netId) {
  if (CanSharpen()) StartAction(SharpLog(sender.ClientId(), netId, true));
}

// Needs no logs on site, so digging can go ahead before or between the other stages.
void BuildingWoodenWall::OnCmdDig(Connection& sender, int netId) {
  if (Int(kDug) < logsCount && !Flag(kAllDug)) StartAction(Dig(sender.ClientId(), netId));
}

// The flags in CanPlace() stay set while placing lowers the counts, so a run that stops halfway
// can be taken up again.
void BuildingWoodenWall::OnCmdPlaceLog(Connection& sender, int netId) {
  if (CanPlace()) StartAction(PlaceLog(sender.ClientId(), netId));
}

}  // namespace df
