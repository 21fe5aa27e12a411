/*
 * Runs a machine that turns shells and bullets into belt units, using one of each per unit.
 * GetActions lists what a player may do, and each entry sends a command whose server handler
 * checks the request, then changes the slots at once or starts a routine. The state is three
 * synced ints and one bool; a changed int reaches clients through OnIntsUpdated, which redraws
 * that pile. Handlers turn requests away while IsBusy(), so a put or a take cannot cut into a
 * loading run.
 */
#include "game/building/types/building_vestin.h"

#include "game/building/player_craft.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "game/records/item_info.h"
#include "platform/localization/localization.h"

namespace df {

REGISTER_COMPONENT(BuildingVestin);

void BuildingVestin::Describe(Type<BuildingVestin>& type) {
  type.Base<BuildingBase>();
  type.Field("shell", &Self::shell);
  type.Field("bullet", &Self::bullet);
  type.Field("belt", &Self::belt);
  type.Field("shells", &Self::shells);
  type.Field("bullets", &Self::bullets);
  type.Field("belts", &Self::belts);
  type.Field("timePerBullet", &Self::timePerBullet);
}

// Upper bounds are inclusive: 50 gives 1, 51 gives 2, 120 gives 3, and 501 or more gives 5. Zero
// and negative counts give 0, which hides the whole pile.
int BuildingVestin::PileSteps(int inside) {
  if (inside < 1) return 0;
  if (inside <= 50) return 1;
  if (inside <= 100) return 2;
  if (inside <= 250) return 3;
  if (inside <= 500) return 4;
  return 5;
}

// The models are hidden here because ShowPile runs only when a slot changes, so an untouched empty
// machine would otherwise show full piles.
void BuildingVestin::SpecificInit() {
  for (const auto* pile : {&shells, &bullets, &belts}) {
    for (const Ref<Object>& part : *pile) part->SetActive(false);
  }
  InitSaves();
}

// Add appends, so a slot's index is its position: the three ints line up with IntSlot and the bool
// with kPutBullets. A new enum value needs another Add here, or its index has no entry.
void BuildingVestin::InitSaves() {
  for (int slot = 0; slot < 3; ++slot) intSaves.Add(0);
  boolSaves.Add(false);
}

void BuildingVestin::OnIntsUpdated(ListOperation, int index, int, int newValue, bool asServer) {
  if (!asServer && index >= kShells && index <= kBelt) ShowPile(index, newValue);
}

// With 120 inside, PileSteps gives 3, so models 0 to 2 show and the rest hide. The loop is bounded
// by the vector, so a pile with fewer than five models simply shows all it has sooner.
void BuildingVestin::ShowPile(int slot, int inside) {
  const std::vector<Ref<Object>>& pile = slot == kShells ? shells : slot == kBullets ? bullets : belts;
  const int shown = PileSteps(inside);
  for (int i = 0; i < std::ssize(pile); ++i) pile[i]->SetActive(i < shown);
}

std::vector<BuildingBase::BuildingAction> BuildingVestin::GetActions() {
  std::vector<BuildingAction> actions;
  // The callback captures a reference to the command member, not a copy, so an entry may be
  // invoked only while this building exists.
  const auto entry = [&](const char* key, const Command<int>& command, float time, const ItemBase* item, int count) {
    actions.emplace_back(Localization::Get(key), std::function<void(int)>([&command](int netId) { command(netId); }),
                         time, item, count);
  };
  entry("UI/GameBuild/Switch", CmdSwitch, 0, nullptr, 0);
  // The mode picks which half of the menu is listed; loading and taking the belt are offered in
  // either mode.
  if (PutsBullets()) {
    entry("UI/GameBuild/Place", CmdPutBullets1, 0, bullet, 1);
    entry("UI/GameBuild/Place", CmdPutBullets10, 0, bullet, 10);
    entry("UI/GameBuild/Place", CmdPutBullets100, 0, bullet, 100);
    if (Int(kBullets) > 0) entry("UI/GameBuild/TakeBullets", CmdTakeBullets, 0, nullptr, 0);
  } else {
    entry("UI/GameBuild/Place", CmdPutShells1, 0, shell, 1);
    entry("UI/GameBuild/Place", CmdPutShells10, 0, shell, 10);
    entry("UI/GameBuild/Place", CmdPutShells100, 0, shell, 100);
    if (Int(kShells) > 0) entry("UI/GameBuild/TakeShells", CmdTakeShells, 0, nullptr, 0);
  }
  if (Int(kShells) > 0 && Int(kBullets) > 0) {
    // Matches the loop in LoadBullets, which stops when the scarcer part runs out: 30 shells and
    // 12 bullets at 1 second each show 12 seconds.
    entry("UI/GameBuild/Load", CmdLoadBullets, timePerBullet * std::min(Int(kShells), Int(kBullets)), nullptr, 0);
  }
  if (Int(kBelt) > 0) entry("UI/GameBuild/TakeBelt", CmdTakeBelt, 0, nullptr, 0);
  return actions;
}

// The mode is saved with the machine rather than kept per player, so one player's switch changes
// the menu for everyone.
void BuildingVestin::OnCmdSwitch(Connection& sender, int netId) {
  if (IsBusy() || IsDestroyed()) return;
  const Ref<PlayerControlClient> player = ActingPlayer(sender, netId);
  if (!player) return;
  boolSaves.Set(kPutBullets, !PutsBullets());
  Resave();
  player->Get<PlayerCraft>()->ServerFillItems();
}

// Any slot other than kShells is treated as bullets, so kBelt must not be passed in.
void BuildingVestin::Put(Connection& sender, int netId, int slot, int count) {
  if (IsBusy()) return;
  StartAction(slot == kShells ? PutShells(sender.ClientId(), netId, count)
                              : PutBullets(sender.ClientId(), netId, count));
}

// The put is all or nothing: with 7 held and a count of 10, the callback returns before touching
// the slot or the inventory. The check sits inside the callback so that it looks at the player
// whom PutAction hands over.
Routine BuildingVestin::PutItems(int connId, int netId, int slot, int count) {
  return PutAction(connId, netId, [this, slot, count](PlayerControlClient& player) {
    const ItemBase* item = ItemOf(slot);
    if (!item || !player.Get<PlayerCraft>()->PlayerHasItems(*item, count)) return;
    AddInt(slot, count);
    PutIn(player, *item, count);
  });
}

// The amount is read before the slot is cleared, since Int(slot) is 0 afterwards. The slot is
// emptied before the items are handed over, so the same contents cannot be taken twice.
void BuildingVestin::TakeOut(Connection& sender, int netId, int slot) {
  if (IsBusy() || IsDestroyed() || Int(slot) < 1) return;
  const Ref<PlayerControlClient> player = ActingPlayer(sender, netId);
  if (!player) return;
  const int inside = Int(slot);
  intSaves.Set(slot, 0);
  Resave();
  if (const ItemBase* item = ItemOf(slot)) GiveOut(*player, *item, inside);
  player->Get<PlayerCraft>()->ServerFillItems();
}

// With a stack of 100, a count of 250 goes out as 100, 100 and 50. The floor of 1 keeps the loop
// ending when maxStuck is zero or negative, as `left` must shrink on each pass.
void BuildingVestin::GiveOut(PlayerControlClient& player, const ItemBase& item, int count) const {
  const int stack = std::max(1, item.maxStuck);
  for (int left = count; left > 0; left -= std::min(stack, left)) {
    player.PI->AddCraftedItem(std::make_shared<ItemInfo>(&item, std::min(stack, left), 0, 0, ItemInfo::kRandomlyWorn));
  }
}

void BuildingVestin::OnCmdLoadBullets(Connection& sender, int netId) {
  if (IsBusy() || Int(kShells) < 1 || Int(kBullets) <= 0) return;
  StartAction(LoadBullets(sender.ClientId(), netId));
}

// Takes ids by value because the routine outlives the handler's Connection reference. The player
// is looked up again after each wait where one is needed, as they may have left meanwhile; loading
// itself carries on without them.
Routine BuildingVestin::LoadBullets(int connId, int netId) {
  if (!ActingPlayer(connId, netId)) {
    EndAction();
    co_return;
  }
  bool first = true;
  // From 3 shells and 5 bullets, three rounds leave 0 shells, 2 bullets and 3 more belt units.
  // Saving in each round keeps finished units if the run is cut short.
  while (Int(kShells) > 0 && Int(kBullets) > 0) {
    co_await Seconds(timePerBullet);
    if (first) {
      if (const Ref<PlayerControlClient> player = ActingPlayer(connId, netId)) ClearHands(*player);
      first = false;
    }
    AddInt(kShells, -1);
    AddInt(kBullets, -1);
    AddInt(kBelt, 1);
    Resave();
  }
  if (const Ref<PlayerControlClient> player = ActingPlayer(connId, netId)) {
    player->Get<PlayerCraft>()->ServerFillItems();
  }
  EndAction();
}

void BuildingVestin::OnCmdTakeBelt(Connection& sender, int netId) {
  if (IsBusy() || Int(kBelt) <= 0) return;
  StartAction(TakeBelt(sender.ClientId(), netId));
}

// If the player cannot be found, the belt stays in its slot and only the action ends. There is
// nothing to await, so the co_return is what makes this a coroutine.
Routine BuildingVestin::TakeBelt(int connId, int netId) {
  if (const Ref<PlayerControlClient> player = ActingPlayer(connId, netId)) {
    const int made = Int(kBelt);
    intSaves.Set(kBelt, 0);
    Resave();
    if (belt) GiveOut(*player, *belt, made);
    player->Get<PlayerCraft>()->ServerFillItems();
  }
  EndAction();
  co_return;
}

}  // namespace df
