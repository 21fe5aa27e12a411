/*
 * Gives a test player items and weapons and works them through the screen. Items are made and
 * handed out on the server, moved on the client and checked on the server again, with bed time
 * between for the messages to travel. Arming empties the inventory, equips the item and then draws
 * it, as equipping relies on free hands and a free slot.
 */
#include "gamebed/armed_player.h"

#include "game/combat/throwables/item.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "platform/audio/audio.h"
#include "platform/audio/sound.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

// `Wait` adds a round trip to these: with a link delay of 0.1 s, this one becomes 0.35 s.
constexpr double kAnswerTime = 0.15;
constexpr double kReadyTime = 0.7;

const ItemBase* Kind(const std::string& name) { return &DataAsset::Load<ItemBase>("items/" + name); }

PlayerItemPtr RecordAt(const PlayerInventory& inventory, int slot) {
  for (const PlayerItemPtr& record : inventory.allPlayerItems) {
    if (record->whatSide == Side::kBody && record->whatInc == slot) return record;
  }
  return nullptr;
}

}  // namespace

ArmedPlayer::ArmedPlayer(TestBed& bed, const BedPlayer& player) : BedPlayer(player), stage(bed) {
  const Peer::Scope scope = peer.Enter();
  // The listener holds the map by shared pointer, so it can go on counting whatever becomes of
  // this object. Copies of the player share the counts too.
  Audio::Started().Add([counts = heard](const AudioSource&, const SoundClip& clip) {
    ++(*counts)[clip.sound.database + "/" + clip.sound.name];
  });
}

ItemInfoPtr ArmedPlayer::Make(const std::string& kind, int count) const {
  return server.Do([&] { return MakeItem(Kind(kind), count); });
}

// What is given lands in the inventory's hands, or straight in its own slot.
void ArmedPlayer::Equip(const ItemInfoPtr& item, int slot) {
  Served<PlayerInventory>([&](PlayerInventory& inventory) { inventory.AddCraftedItem(item); });
  // Whatever is in the hands now is taken for the new item, so they must be empty beforehand.
  if (const PlayerItemPtr given = Carried(BodySlot::kHands)) {
    Own<PlayerInventory>([&](PlayerInventory& inventory) { inventory.CmdPlaceToPlayer(given, slot); });
  }
  Wait(kAnswerTime);
  // Asks only whether the slot holds something; an item that was there before would pass for the
  // new one.
  if (!Carried(slot)) throw std::runtime_error(item->itemBase->AssetName() + " did not go into its slot");
}

void ArmedPlayer::Draw(int slot) {
  // In the order of the quick-access numbers. A slot whose number lies outside throws from `at`.
  constexpr std::array kButtons{"QuickMelee", "QuickPistol", "QuickFirst", "QuickSecond", "QuickEquipment"};
  Use(kButtons.at(QuickAccessNumberOf(slot)), kReadyTime);
}

ItemInfoPtr ArmedPlayer::Arm(const std::string& kind) {
  const ItemInfoPtr item = Make(kind);
  if (item->itemBase->IsGun()) item->curAmmo = item->itemBase->maxAmmo;
  Arm(item);
  return item;
}

void ArmedPlayer::Arm(const ItemInfoPtr& item) {
  Disarm();
  Equip(item, SlotFor(*item->itemBase));
  Draw(SlotFor(*item->itemBase));
}

void ArmedPlayer::Disarm() {
  Served<PlayerInventory>([](PlayerInventory& inventory) {
    while (inventory.allPlayerItems.Count() > 0) {
      // The pointer is copied first, so the record outlives its entry in the list while it is
      // being removed.
      inventory.RemoveItem(PlayerItemPtr(inventory.allPlayerItems[inventory.allPlayerItems.Count() - 1]), false);
    }
  });
  Wait(kReadyTime);
}

void ArmedPlayer::Use(std::string_view widget, double seconds) {
  screen.Tap(widget);
  Wait(seconds);
}

PlayerItemPtr ArmedPlayer::Carried(int slot) const {
  return Served<PlayerInventory>([slot](const PlayerInventory& inventory) { return RecordAt(inventory, slot); });
}

std::vector<Ref<Item>> ArmedPlayer::InWorld(const std::string& kind) const {
  const Peer::Scope scope = server.Enter();
  std::vector<Ref<Item>> items = Scenes::FindComponents<Item>();
  // Kinds are compared by address, so `Kind` has to load the server's own copy, which the scope
  // above ensures.
  std::erase_if(items,
                [&](const Ref<Item>& item) { return !item->itemInfo || item->itemInfo->itemBase != Kind(kind); });
  return items;
}

int ArmedPlayer::Health() const {
  return Served<PlayerStats>([](const PlayerStats& stats) { return stats.health; });
}

int ArmedPlayer::SlotFor(const ItemBase& kind) {
  // The kind's type must be among `kBodyPlaces`, as the result is used without a check.
  return std::ranges::find(kBodyPlaces, kind.type, &BodyPlace::type)->slot;
}

}  // namespace df
