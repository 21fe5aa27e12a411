/*
 * Takes a note through nailing, screwing where the surface is not wood, and hammering, with the
 * progress kept in save slots. The menu offers the steps that the slots allow, the server's
 * command handlers test the slots again, and a routine writes them once its wait is over.
 * InitSaves has to run before SetTag and SetText, since they write slots that it adds.
 */
#include "game/building/types/building_note.h"

#include "game/building/player_craft.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "game/records/item_info.h"
#include "platform/localization/localization.h"

namespace df {
REGISTER_COMPONENT(BuildingNote);

void BuildingNote::Describe(Type<BuildingNote>& type) {
  type.Base<BuildingBase>();
  type.Field("nailsCount", &Self::nailsCount);
  type.Field("nails", &Self::nails);
  type.Field("hammers", &Self::hammers);
  type.Field("concreteTools", &Self::concreteTools);
  type.Field("woodTag", &Self::woodTag);
  type.Field("hammerTime", &Self::hammerTime);
  type.Field("hammerDamage", &Self::hammerDamage);
  type.Field("screwTime", &Self::screwTime);
  type.Field("screwDamage", &Self::screwDamage);
}

void BuildingNote::SpecificInit() { InitSaves(); }

void BuildingNote::InitSaves() {
  // The Add calls follow the slot enums. The surface starts at -1, which is not 0, so OnWood is
  // false until SetTag runs.
  intSaves.Add(-1);
  intSaves.Add(0);
  boolSaves.Add(false);
  boolSaves.Add(false);
  stringSaves.Add({});
}

void BuildingNote::SetTag(const std::string& tag) {
  intSaves.Set(kSurface, tag == woodTag ? 0 : 1);
  Resave();
}

void BuildingNote::SetText(const std::string& text) {
  stringSaves.Set(0, text);
  Resave();
}

std::vector<BuildingBase::BuildingAction> BuildingNote::GetActions() {
  std::vector<BuildingAction> actions;
  if (Builded() || Flag(kHammered)) return actions;
  if (Int(kNails) < nailsCount) {
    actions.emplace_back(Localization::Get("UI/GameBuild/Place"),
                         std::function<void(int, int)>([this](int netId, int count) { CmdPutNails(netId, count); }),
                         0.f, nails, nailsCount - Int(kNails), true);
  }
  actions.emplace_back(Localization::Get("UI/GameBuild/Take"),
                       std::function<void(int)>([this](int netId) { CmdTakeSpecific(netId); }), 0.f, nullptr, 0);
  if (Int(kNails) == nailsCount) {
    const std::string build = Localization::Get("UI/GameBuild/Build");
    // Off wood the Build label first means screwing; once kScrewed is set it means hammering. Each
    // tool of the list in use gets its own entry.
    const bool screwing = !OnWood() && !Flag(kScrewed);
    for (const ItemBase* tool : screwing ? concreteTools : hammers) {
      if (screwing) {
        actions.emplace_back(build, std::function<void(int)>([this](int netId) { CmdScrewIt(netId); }), screwTime, tool,
                             1);
      } else {
        actions.emplace_back(build, std::function<void(int)>([this](int netId) { CmdHammerIt(netId); }), hammerTime,
                             tool, 1);
      }
    }
  }
  return actions;
}

void BuildingNote::OnCmdPutNails(Connection& sender, int netId, int count) {
  // The count comes from the client, so it must lie between 1 and the nails still missing; with
  // one of 2 in, a request for 2 is refused.
  if (IsBusy() || Builded() || Int(kNails) >= nailsCount || count < 1 || count > nailsCount - Int(kNails)) return;
  StartAction(PutNails(sender.ClientId(), netId, count));
}

void BuildingNote::OnCmdTakeSpecific(Connection& sender, int netId) {
  if (IsDestroyed()) return;
  if (const Ref<PlayerControlClient> player = ActingPlayer(sender, netId)) TakeBack(*player);
}

void BuildingNote::TakeBack(PlayerControlClient& player) {
  // The rules sit here rather than in the command handler, since the framework's own take arrives
  // at this method directly.
  if (!canBeTaken || takeBlock || Builded() || Flag(kHammered) || IsDestroyed()) return;
  if (itemBase) {
    const ItemInfoPtr note = MakeItem(itemBase, 1, ItemInfo::kRandomlyWorn);
    note->notetext = Text();
    player.PI->AddCraftedItem(note);
  }
  GiveBack(player, nails, Int(kNails));
  MyDestroy();
}

void BuildingNote::OnCmdHammerIt(Connection& sender, int netId) {
  if (IsBusy() || Int(kNails) != nailsCount || (!OnWood() && !Flag(kScrewed)) || Builded()) return;
  StartAction(HammerIt(sender.ClientId(), netId));
}

void BuildingNote::OnCmdScrewIt(Connection& sender, int netId) {
  // Accepts just the case that OnCmdHammerIt turns down, off wood and not yet screwed, so the two
  // never both accept a note.
  if (IsBusy() || Int(kNails) != nailsCount || OnWood() || Flag(kScrewed) || Builded()) return;
  StartAction(ScrewIt(sender.ClientId(), netId));
}

Routine BuildingNote::PutNails(int connId, int netId, int count) {
  return PutAction(connId, netId, [this, count](PlayerControlClient& player) {
    // Nails may be spent during the action, so the stock is checked right before the slot goes up.
    if (!nails || !player.Get<PlayerCraft>()->PlayerHasItems(*nails, count)) return;
    AddInt(kNails, count);
    PutIn(player, *nails, count);
  });
}

Routine BuildingNote::ScrewIt(int connId, int netId) {
  return TimedAction(connId, netId, screwTime, [this](PlayerControlClient& player) {
    // The command names no tool, so the server looks for one from the list itself; with none
    // found, the slots stay as they were.
    const ItemBase* tool = FirstHeld(player, concreteTools);
    if (!tool) return;
    boolSaves.Set(kScrewed, true);
    WearTool(player, *tool, screwDamage);
  });
}

Routine BuildingNote::HammerIt(int connId, int netId) {
  return TimedAction(connId, netId, hammerTime, [this](PlayerControlClient& player) {
    const ItemBase* hammer = FirstHeld(player, hammers);
    if (!hammer) return;
    boolSaves.Set(kHammered, true);
    health = std::min<int>(health + 1, maxHealth);
    Build();
    RpcPlayBuildSound();
    WearTool(player, *hammer, hammerDamage);
    RemoveFromDespawn();
  });
}

}  // namespace df
