#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/records/item_info.h"
#include "gamebed/game_bed.h"

namespace df {

class Item;

/// A `BedPlayer` with short cuts for weapons, who also counts the sounds that it hears. Kinds are named as "rifle".
class ArmedPlayer : public BedPlayer {
 public:
  ArmedPlayer(TestBed& bed, const BedPlayer& player);

  /// A new item on the server, to be adjusted and then given to `Equip`.
  ItemInfoPtr Make(const std::string& kind, int count = 1) const;

  /// Puts the item into that body slot, which must be free.
  void Equip(const ItemInfoPtr& item, int slot);

  /// Taps the slot's quick-access button, and waits until the weapon is ready.
  void Draw(int slot);

  /// Takes everything away, and gives and draws that item; a gun comes loaded.
  ItemInfoPtr Arm(const std::string& kind);
  void Arm(const ItemInfoPtr& item);
  void Disarm();

  /// Taps a button, and lets that much time and a round trip pass.
  void Use(std::string_view widget, double seconds = 0.3);

  /// On the server: the record in a body slot, or null.
  PlayerItemPtr Carried(int slot) const;

  /// On the server: the items of that kind that lie or fly anywhere.
  std::vector<Ref<Item>> InWorld(const std::string& kind) const;
  int Health() const;

  /// How often a sound such as "Shots/Pistol" has started since it was last asked for.
  int Heard(const std::string& sound) const { return std::exchange((*heard)[sound], 0); }

  /// The body slot that a weapon or a piece of equipment goes into.
  static int SlotFor(const ItemBase& kind);

 private:
  void Wait(double seconds) { stage.Run(seconds + 2 * stage.Link().delay); }

  TestBed& stage;
  std::shared_ptr<std::map<std::string, int>> heard = std::make_shared<std::map<std::string, int>>();
};

}  // namespace df
