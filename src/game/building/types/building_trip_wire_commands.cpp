/*
 * Carries out the player's commands in two steps: an OnCmd handler tests whether the action may
 * begin and starts a routine, and after the wait the routine tests again before it changes
 * anything. The second test is needed because the wire may trip or the player may lose the items
 * in the meantime. Slots written here drive the models through the update handlers of the class.
 * Setting up the notifier is the exception, as it takes effect at once without a timed action.
 */
#include "game/building/types/building_trip_wire.h"

#include "game/building/player_craft.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/player/player_info.h"
#include "game/records/item_base.h"
#include "game/records/item_info.h"
#include "platform/core/random.h"
#include "platform/net/connection.h"

// The commands of the trip wire: the thread, what is mounted on the holder, the gun's cartridges and the notifier.

namespace df {
namespace {

// False for a null item as well, so a caller may dereference the item once this has returned true.
bool Holds(const PlayerControlClient& player, const ItemBase* item, int count) {
  const Ref<PlayerCraft> craft = player.Get<PlayerCraft>();
  return item && craft && craft->PlayerHasItems(*item, count);
}

}  // namespace

void BuildingTripWire::OnCmdPutThread(Connection& sender, int netId) {
  if (IsBusy() || !ActingPlayer(sender, netId)) return;
  StartAction(PutThread(sender.ClientId(), netId));
}

// The wire counts as stretched only after the full wait and with all the thread still in hand;
// otherwise nothing changes and nothing is used.
Routine BuildingTripWire::PutThread(int connId, int netId) {
  return TimedAction(connId, netId, threadTime, [this](PlayerControlClient& player) {
    if (isExploding || !Holds(player, threadItem, threadCount)) return;
    boolSaves.Set(kStretched, true);
    PutIn(player, *threadItem, threadCount);
  });
}

// A charge or a gun goes on only where nothing is mounted; the holder turns toward the other stick first.
bool BuildingTripWire::CanMount(Connection& sender, int netId) {
  // All tests come before the turn, so a refused command leaves the holder as it was. An accepted
  // one turns and saves it at once, even if the mounting later fails.
  if (IsBusy() || isExploding || MountedKind() != kNothing || !ActingPlayer(sender, netId)) return false;
  CalcWeaponRot();
  return true;
}

// The test after the wait. It doesn't ask IsBusy, because it runs inside an action that has
// already been started.
bool BuildingTripWire::MayMount(const PlayerControlClient& player, const ItemBase* item) const {
  return !isExploding && MountedKind() == kNothing && Holds(player, item, 1);
}

void BuildingTripWire::MountWeapon(Connection& sender, int netId, int kind) {
  if (CanMount(sender, netId)) StartAction(PlaceWeapon(sender.ClientId(), netId, kind));
}

Routine BuildingTripWire::PlaceWeapon(int connId, int netId, int kind) {
  return TimedAction(connId, netId, placeTime, [this, kind](PlayerControlClient& player) {
    const ItemBase* item = kind < std::ssize(weaponsItemBase) ? weaponsItemBase[kind] : nullptr;
    if (!MayMount(player, item)) return;
    // Aimed once more, so the saved rotation fits the sticks as they stand after the wait.
    CalcWeaponRot();
    intSaves.Set(kKind, kind);
    // A charge has neither gun index nor cartridges; resetting both keeps values of an earlier gun
    // from lingering.
    intSaves.Set(kFireArmIndex, -1);
    intSaves.Set(kCartridges, 0);
    PutIn(player, *item, 1);
  });
}

void BuildingTripWire::MountFireArm(Connection& sender, int netId, int index) {
  if (CanMount(sender, netId)) StartAction(PlaceFireArm(sender.ClientId(), netId, index));
}

Routine BuildingTripWire::PlaceFireArm(int connId, int netId, int index) {
  return TimedAction(connId, netId, placeTime, [this, index](PlayerControlClient& player) {
    const ItemBase* gun = index >= 0 && index < std::ssize(fireArmItemBase) ? fireArmItemBase[index] : nullptr;
    if (!MayMount(player, gun)) return;
    // UseFireArmItem takes the place of PutIn here because its result tells how many rounds come
    // along with the gun. A negative result is stored as 0, as -1 in the slot would make the gun
    // endless.
    const int loaded = player.PI->UseFireArmItem(gun->itemID);
    intSaves.Set(kKind, kFireArm);
    intSaves.Set(kFireArmIndex, index);
    intSaves.Set(kCartridges, std::max(loaded, 0));
    Resave();
    Finish(player, false);
  });
}

// The amount comes from the client and is passed on as it is; PutAmmo limits it after the wait.
void BuildingTripWire::OnCmdPutAmmo(Connection& sender, int netId, int ammo) {
  if (IsBusy() || !ActingPlayer(sender, netId)) return;
  StartAction(PutAmmo(sender.ClientId(), netId, ammo));
}

Routine BuildingTripWire::PutAmmo(int connId, int netId, int ammo) {
  return TimedAction(connId, netId, placeTime, [this, ammo](PlayerControlClient& player) {
    const ItemBase* gun = MountedFireArm();
    const ItemBase* cartridge = CartridgeItem();
    const int loaded = Cartridges();
    // Only what fits goes in, on top of what is loaded.
    const int room = gun && loaded != kEndless ? gun->maxAmmo - std::max(loaded, 0) : 0;
    // With `maxAmmo` 8, 6 loaded and 5 offered, the room is 2, so 2 go in and the count becomes 8.
    // A full gun, an endless one, no gun or an amount below 1 all end at the next test.
    const int put = std::min(ammo, room);
    if (put < 1 || !Holds(player, cartridge, put)) return;
    intSaves.Set(kCartridges, std::max(loaded, 0) + put);
    PutIn(player, *cartridge, put);
  });
}

void BuildingTripWire::OnCmdTakeWeapon(Connection& sender, int netId) {
  if (IsBusy() || isExploding || MountedKind() == kNothing || !ActingPlayer(sender, netId)) return;
  StartAction(TakeWeapon(sender.ClientId(), netId));
}

Routine BuildingTripWire::TakeWeapon(int connId, int netId) {
  return TimedAction(connId, netId, placeTime, [this](PlayerControlClient& player) {
    const int kind = MountedKind();
    if (isExploding || kind == kNothing) return;
    // The item has to be built before the slots are cleared, since MountedFireArm and Cartridges
    // read them. It stays null if the mounted kind has no record; the holder is then emptied
    // without giving anything back.
    ItemInfoPtr item;
    if (kind == kGrenade || kind == kClaymore) {
      if (kind < std::ssize(weaponsItemBase) && weaponsItemBase[kind]) {
        item = MakeItem(weaponsItemBase[kind], 1, ItemInfo::kRandomlyWorn);
        item->curAmmo = 0;
      }
    } else if (const ItemBase* gun = MountedFireArm()) {
      item = MakeItem(gun, 1, ItemInfo::kRandomlyWorn);
      // An endless gun comes back with a full magazine, so that the marker -1 never becomes an
      // item's ammunition count.
      item->curAmmo = Cartridges() == kEndless ? gun->maxAmmo : Cartridges();
      item->ammoDamaged = 0;
    }
    if (item) player.PI->AddCraftedItem(item);
    // The cartridge slot keeps its old count, which does no harm: mounting a charge or a gun
    // writes it anew.
    intSaves.Set(kKind, kNothing);
    intSaves.Set(kFireArmIndex, -1);
    Resave();
    Finish(player);
  });
}

void BuildingTripWire::OnCmdPutPhoneNot(Connection& sender, int netId) {
  if (IsBusy() || isExploding || NotifierMounted() || !ActingPlayer(sender, netId)) return;
  StartAction(PutPhoneNot(sender.ClientId(), netId));
}

Routine BuildingTripWire::PutPhoneNot(int connId, int netId) {
  return TimedAction(connId, netId, placeTime, [this](PlayerControlClient& player) {
    // A second notifier can't replace the first, so the item is used up only when the flag really
    // changes.
    if (isExploding || NotifierMounted() || !Holds(player, phoneNotItemBase, 1)) return;
    boolSaves.Set(kNotifier, true);
    PutIn(player, *phoneNotItemBase, 1);
  });
}

void BuildingTripWire::OnCmdTakePhoneNot(Connection& sender, int netId) {
  if (IsBusy() || !NotifierMounted() || isExploding || !ActingPlayer(sender, netId)) return;
  StartAction(TakePhoneNot(sender.ClientId(), netId));
}

// The hands stay full: the phone is only unclipped.
Routine BuildingTripWire::TakePhoneNot(int connId, int netId) {
  co_await Seconds(placeTime);
  // The player is looked up again by his ids after the wait, as he may no longer be there to act.
  const Ref<PlayerControlClient> player = ActingPlayer(connId, netId);
  if (!player || !NotifierMounted()) {
    // This routine doesn't go through TimedAction, so it must close the started action itself on
    // the failing path too.
    EndAction();
    co_return;
  }
  if (phoneNotItemBase) player->PI->AddCraftedItem(MakeItem(phoneNotItemBase, 1, ItemInfo::kRandomlyWorn));
  boolSaves.Set(kNotifier, false);
  Resave();
  Finish(*player);
}

// Replaces the message at once. With `changeId` the player who sends the command becomes the
// receiver; without it the earlier receiver stays and gets the new text.
void BuildingTripWire::OnCmdSetupPhoneNot(Connection& sender, int netId, const std::string& msg, bool changeId) {
  // A count above `kMessage` means that all three string slots exist, so the writes below stay
  // within the list.
  if (IsBusy() || !NotifierMounted() || isExploding || stringSaves.Count() <= kMessage) return;
  const Ref<PlayerControlClient> player = ActingPlayer(sender, netId);
  const Ref<PlayerInfo> info = player ? player->Get<PlayerInfo>() : nullptr;
  if (!info) return;
  stringSaves.Set(kMessage, msg);
  if (changeId) {
    stringSaves.Set(kReceiverId, info->oneSignalId);
    stringSaves.Set(kReceiverName, *info->playerName);
  }
  Resave();
}

// Runs on the client and only opens the screen with the stored name and message. The answer comes
// back later through the callback, which sends the command to the server.
void BuildingTripWire::OpenPhoneScreen(int) {
  if (IsBusy() || !NotifierMounted() || isExploding || !UIManager::Instance || stringSaves.Count() <= kMessage) return;
  UIManager::Instance->OpenPhoneNotScreen(
      stringSaves[kReceiverName], stringSaves[kMessage],
      [self = Ref<BuildingTripWire>(this)](int netId, const std::string& msg, bool changeId) {
        // The building may be gone by the time the player answers, so the reference is tested
        // before use.
        if (self) self->SetupPhoneNot(netId, msg, changeId);
      });
}

}  // namespace df
