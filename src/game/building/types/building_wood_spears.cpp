/*
 * Takes a spear trap through its stages: short sticks, long sticks, sharpening, then the rope that
 * finishes it. Each stage has a count, which drives the models, and a flag, which marks it
 * complete and opens the next. GetActions and the command handlers apply the same tests to these
 * slots, while the shared work of putting, sharpening and finishing is done by BuildingStaged.
 * Clients redraw a row of sticks when its count changes.
 */
#include "game/building/types/building_wood_spears.h"

#include "game/records/item_base.h"
#include "game/world/zones/damage_zone.h"
#include "platform/net/connection.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"

namespace df {

REGISTER_COMPONENT(BuildingWoodSpears);

// Many of these members, such as the triggers, tools, rope and colliders, are inherited from
// BuildingStaged and registered here through Self. healthPerStick is left out because it is worked
// out at start, not configured.
void BuildingWoodSpears::Describe(Type<BuildingWoodSpears>& type) {
  type.Base<BuildingStaged>();
  type.Field("triggers", &Self::triggers);
  type.Field("damageZone", &Self::damageZone);
  type.Field("markupItem", &Self::markupItem);
  type.Field("shortSticksCount", &Self::shortSticksCount);
  type.Field("shortStick", &Self::shortStick);
  type.Field("placedShortSticks", &Self::placedShortSticks);
  type.Field("longSticksCount", &Self::longSticksCount);
  type.Field("longStick", &Self::longStick);
  type.Field("placedLongSticksDefault", &Self::placedLongSticksDefault);
  type.Field("knifes", &Self::knifes);
  type.Field("knifesDamage", &Self::knifesDamage);
  type.Field("sharpTimePerLogKnife", &Self::sharpTimePerLogKnife);
  type.Field("axes", &Self::axes);
  type.Field("axesDamage", &Self::axesDamage);
  type.Field("sharpTimePerLogAxe", &Self::sharpTimePerLogAxe);
  type.Field("placedLongSticksSharped", &Self::placedLongSticksSharped);
  type.Field("rope", &Self::rope);
  type.Field("ropesCount", &Self::ropesCount);
  type.Field("finalBuildTime", &Self::finalBuildTime);
  type.Field("markup", &Self::markup);
  type.Field("finalMesh", &Self::finalMesh);
  type.Field("buildFX", &Self::buildFX);
  type.Field("buildCollider", &Self::buildCollider);
  type.Field("buildedCollider", &Self::buildedCollider);
}

// The server has no need to redraw. kRopes falls to the default because no row of models stands
// for it.
void BuildingWoodSpears::OnIntsUpdated(ListOperation, int index, int, int, bool asServer) {
  if (asServer) return;
  switch (index) {
    case kShort: return SetPlacedShortSticks();
    case kLong: return SetPlacedLongSticksDefault();
    case kSharped: return SetPlacedLingSticksSharped();
    default: return;
  }
}

void BuildingWoodSpears::SpecificInit() {
  for (const auto* row : {&placedShortSticks, &placedLongSticksDefault, &placedLongSticksSharped}) HideAll(*row);
  if (finalMesh) finalMesh->SetActive(false);
  InitSaves();
}

// The enums end in kIntSlots and kBoolSlots, so these loops add one entry per slot and follow the
// enums when they grow.
void BuildingWoodSpears::InitSaves() {
  for (int slot = 0; slot < kIntSlots; ++slot) intSaves.Add(0);
  for (int slot = 0; slot < kBoolSlots; ++slot) boolSaves.Add(false);
}

// ComputeHealth comes first because the put handlers later pass healthPerStick on. A finished trap
// shows its final form and returns; otherwise the rows hidden by SpecificInit are redrawn from the
// saved counts.
void BuildingWoodSpears::SpecificStart() {
  ComputeHealth(shortSticksCount + longSticksCount, healthPerStick);
  SetUpTriggers();
  if (Builded()) return SetBuilded();
  SetPlacedShortSticks();
  SetPlacedLongSticksDefault();
  SetPlacedLingSticksSharped();
}

// Zeroing these counts also empties their rows on clients through OnIntsUpdated. The flags stay
// set, so AllDone() still holds with the counts at zero.
void BuildingWoodSpears::ClearFinishedSlots() {
  intSaves.Set(kShort, 0);
  intSaves.Set(kSharped, 0);
}

void BuildingWoodSpears::SetPlacedShortSticks() { ShowFirst(placedShortSticks, Int(kShort), shortSticksCount); }
void BuildingWoodSpears::SetPlacedLongSticksDefault() {
  ShowFirst(placedLongSticksDefault, Int(kLong), longSticksCount);
}
// Rough sticks fill their row from the front and sharpened ones from the back, so the two rows
// complement each other: with 4 rough and 2 sharpened out of 6, the first four places are rough
// and the last two sharp.
void BuildingWoodSpears::SetPlacedLingSticksSharped() {
  ShowLast(placedLongSticksSharped, Int(kSharped), longSticksCount);
}

// Shared by the menu and both sharpening commands, so what is offered and what is accepted cannot
// drift apart.
bool BuildingWoodSpears::CanSharpen() const {
  return Int(kSharped) < longSticksCount && Flag(kAllShort) && Flag(kAllLong) && !Flag(kAllSharped);
}

std::vector<BuildingBase::BuildingAction> BuildingWoodSpears::GetActions() {
  std::vector<BuildingAction> actions;
  if (Builded()) return actions;
  const std::string place = Label("UI/GameBuild/Place");
  if (Int(kShort) < shortSticksCount && !Flag(kAllShort))
    actions.emplace_back(place, Send(&Self::CmdPutShortStick), 0.f, shortStick, 1);
  // The flag is tested beside the count so that a completed stage does not reopen if its count
  // later drops below the target.
  if (Int(kLong) < longSticksCount && Flag(kAllShort) && !Flag(kAllLong))
    actions.emplace_back(place, Send(&Self::CmdPutLongStick), 0.f, longStick, 1);
  if (CanSharpen())
    AddSharpenEntries(actions, Int(kLong), Send(&Self::CmdSharpStickKnife), Send(&Self::CmdSharpStickAxe));
  if (AllDone())
    actions.emplace_back(Label("UI/GameBuild/Build"), Send(&Self::CmdBuildIt), finalBuildTime, rope, ropesCount);
  return actions;
}

// The menu's test is repeated because a request can arrive late: two players may both be offered
// the fourth stick, and the slower one must be refused once it is in.
void BuildingWoodSpears::OnCmdPutShortStick(Connection& sender, int netId) {
  if (Int(kShort) >= shortSticksCount || Flag(kAllShort)) return;
  StartAction(PutPart(sender.ClientId(), netId, shortStick, kShort, shortSticksCount, kAllShort, healthPerStick));
}

void BuildingWoodSpears::OnCmdPutLongStick(Connection& sender, int netId) {
  if (Int(kLong) >= longSticksCount || !Flag(kAllShort) || Flag(kAllLong)) return;
  StartAction(PutPart(sender.ClientId(), netId, longStick, kLong, longSticksCount, kAllLong, healthPerStick));
}

// One unit is a long stick sharpened.
Routine BuildingWoodSpears::SharpStick(int connId, int netId, bool axe) {
  return Sharpen(connId, netId, axe, kLong, kSharped, longSticksCount, kAllSharped);
}

// The two handlers differ only in the last argument, which tells Sharpen whether the tool is an
// axe.
void BuildingWoodSpears::OnCmdSharpStickKnife(Connection& sender, int netId) {
  if (CanSharpen()) StartAction(SharpStick(sender.ClientId(), netId, false));
}

void BuildingWoodSpears::OnCmdSharpStickAxe(Connection& sender, int netId) {
  if (CanSharpen()) StartAction(SharpStick(sender.ClientId(), netId, true));
}

}  // namespace df
