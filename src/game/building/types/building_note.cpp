#include "game/building/types/building_note.h"

#include "game/building/player_craft.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "game/records/item_info.h"
#include "platform/localization/localization.h"

namespace df {
namespace {

/// The first of the tools that the player holds.
const ItemBase* FirstHeld(const std::vector<const ItemBase*>& tools, const PlayerControlClient& player) {
  const auto held = std::ranges::find_if(
      tools, [&](const ItemBase* kind) { return kind && player.Get<PlayerCraft>()->PlayerHasItems(*kind, 1); });
  return held != tools.end() ? *held : nullptr;
}

}  // namespace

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

void BuildingNote::SpecificInit() {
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
  if (Builded() || Bool(kHammered)) return actions;
  if (Int(kNails) < nailsCount) {
    actions.emplace_back(Localization::Get("UI/GameBuild/Place"),
                         std::function<void(int, int)>([this](int netId, int count) { CmdPutNails(netId, count); }),
                         0.f, nails, nailsCount - Int(kNails), true);
  }
  actions.emplace_back(Localization::Get("UI/GameBuild/Take"),
                       std::function<void(int)>([this](int netId) { CmdTakeSpecific(netId); }), 0.f, nullptr, 0);
  if (Int(kNails) == nailsCount) {
    const std::string build = Localization::Get("UI/GameBuild/Build");
    const bool screwing = !OnWood() && !Bool(kScrewed);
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
  if (IsBusy() || Builded() || Int(kNails) >= nailsCount || count < 1 || count > nailsCount - Int(kNails)) return;
  StartAction(PutNails(sender.ClientId(), netId, count));
}

void BuildingNote::OnCmdTakeSpecific(Connection& sender, int netId) {
  if (IsDestroyed()) return;
  if (const Ref<PlayerControlClient> player = ActingPlayer(sender, netId)) TakeBack(*player);
}

void BuildingNote::TakeBack(PlayerControlClient& player) {
  if (!canBeTaken || takeBlock || Builded() || Bool(kHammered) || IsDestroyed()) return;
  if (itemBase) {
    const ItemInfoPtr note = MakeItem(itemBase, 1, ItemInfo::kRandomlyWorn);
    note->notetext = Text();
    player.PI->AddCraftedItem(note);
  }
  if (nails && Int(kNails) > 0) player.PI->AddCraftedItem(MakeItem(nails, Int(kNails), ItemInfo::kRandomlyWorn));
  MyDestroy();
}

void BuildingNote::OnCmdHammerIt(Connection& sender, int netId) {
  if (IsBusy() || Int(kNails) != nailsCount || (!OnWood() && !Bool(kScrewed)) || Builded()) return;
  StartAction(HammerIt(sender.ClientId(), netId));
}

void BuildingNote::OnCmdScrewIt(Connection& sender, int netId) {
  if (IsBusy() || Int(kNails) != nailsCount || OnWood() || Bool(kScrewed) || Builded()) return;
  StartAction(ScrewIt(sender.ClientId(), netId));
}

Routine BuildingNote::PutNails(int connId, int netId, int count) {
  co_await NextFrame();
  const Ref<PlayerControlClient> player = ActingPlayer(connId, netId);
  if (!player || !nails || !player->Get<PlayerCraft>()->PlayerHasItems(*nails, count)) {
    EndAction();
    co_return;
  }
  intSaves.Set(kNails, Int(kNails) + count);
  Resave();
  player->PI->UseItemCraft(nails->itemID, count);
  EndAction();
  Finish(*player, false);
}

Routine BuildingNote::ScrewIt(int connId, int netId) {
  if (const Ref<PlayerControlClient> player = ActingPlayer(connId, netId)) ClearHands(*player);
  co_await Seconds(screwTime);
  const Ref<PlayerControlClient> player = ActingPlayer(connId, netId);
  const ItemBase* tool = player ? FirstHeld(concreteTools, *player) : nullptr;
  if (!tool) {
    EndAction();
    co_return;
  }
  boolSaves.Set(kScrewed, true);
  Resave();
  player->PI->DamageItem(tool->itemID, screwDamage);
  EndAction();
  player->Get<PlayerCraft>()->ServerFillItems();
}

Routine BuildingNote::HammerIt(int connId, int netId) {
  if (const Ref<PlayerControlClient> player = ActingPlayer(connId, netId)) ClearHands(*player);
  co_await Seconds(hammerTime);
  const Ref<PlayerControlClient> player = ActingPlayer(connId, netId);
  const ItemBase* hammer = player ? FirstHeld(hammers, *player) : nullptr;
  if (!hammer) {
    EndAction();
    co_return;
  }
  boolSaves.Set(kHammered, true);
  health = std::min<int>(health + 1, maxHealth);
  Build();
  RpcPlayBuildSound();
  Resave();
  player->PI->DamageItem(hammer->itemID, hammerDamage);
  EndAction();
  player->Get<PlayerCraft>()->ServerFillItems();
  RemoveFromDespawn();
}

}  // namespace df
