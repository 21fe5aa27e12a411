#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/records/player_item.h"
#include "platform/core/type.h"

namespace df {

struct ItemBase;
class ItemInfo;
using ItemInfoPtr = std::shared_ptr<ItemInfo>;

/// One live item: its kind and what changes from item to item. A container also has a grid, once `Init` has made it.
///
/// Cells and entry indices may come from a client. One that is negative, not finite or out of range, a missing grid, or
/// an empty entry where an item is needed gives the operation's failure value and changes nothing.
class ItemInfo {
 public:
  /// An item in a grid.
  struct BackpackItem {
    ItemInfoPtr itemInfo;
    Cells slots;
    bool rotated = false;
  };
  using Entry = std::shared_ptr<BackpackItem>;

  // Codes for the constructor's `damaged`.
  static constexpr int kFull = -1;
  static constexpr int kRandomlyWorn = -2;

  /// The least share of its durability that a randomly worn item has left.
  static constexpr float kMostWorn = 0.4f;

  /// As an entry index: the first free one. As a result: none.
  static constexpr int kAnyEntry = -1;

  ItemInfo() = default;
  ItemInfo(const ItemBase* itemBase, int curStuck, int curAmmo, int ammoDamaged, int damaged);

  /// For the item that a template or scene holds.
  static void Describe(Type<ItemInfo>& type);

  /// Gives a container an empty grid in place of any that it had. In pants every cell is a pocket of its own.
  void Init();
  bool HasGrid() const { return !backpackItems.empty(); }

  /// The cells that the item would cover from (x, y), if they are free and in one pocket.
  std::optional<Cells> GetEmptySlots(const ItemBase* item, int x, int y, bool rotated) const;
  std::optional<Cells> GetEmptySlots(const ItemBase* item, Vec2 cell, bool rotated) const;

  /// Every free cell as (x, y, pocket), row by row.
  std::vector<Vec3> GetEmptySlots() const;

  /// `index` if that entry is free, or for `kAnyEntry` the first free one; otherwise -1.
  int GetEmptyIndex(int index) const;

  /// All entries by index, the empty ones null; or no entries at all when it holds nothing.
  std::vector<Entry> GetAllItems() const;

  /// Only the used entries.
  std::vector<Entry> GetAllItemsShifted() const;

  /// By entry index, the items of the same kind as `info`; null elsewhere.
  std::vector<ItemInfoPtr> GetAllItemsByItem(const ItemInfo& info) const;

  /// The first cell of that very item, or (-1, -1).
  Vec2 GetFirstSlotOfItem(const ItemInfoPtr& info) const;
  ItemInfoPtr GetItemByIndex(int num) const;

  /// Puts an item on cells that `GetEmptySlots` gave. Returns its entry index, or -1.
  int AddItem(ItemInfoPtr info, const Cells& cells, bool rotated, int index = kAnyEntry);
  void FillSlots(const ItemBase* item, int x, int y, bool rotated, bool what);
  void RemoveItem(int num);
  void RemoveItem(const Entry& entry);
  void RemoveAllItems();

  /// Puts `item` at (x, y) in place of the replaced record's entry, or without one, of its own record's. Returns the
  /// entry index, or -1 with the grid as it was.
  int PlaceItem(const PlayerItem* replaced, const PlayerItem& replacing, ItemInfoPtr item, float x, float y,
                bool rotated);

  /// Gives the record's item the record's count.
  bool ChangeStuckItem(const PlayerItem& record);

  /// Lifts an entry out of the grid, and puts it back.
  void BackupItem(int whatInc);
  void RestoreItem(int whatInc);

  /// Whether `item` would fit once the replaced one is gone; by default at that one's cell and rotation.
  bool CanReplaceItems(const PlayerItem& replaced, const ItemInfo& item, std::optional<Vec2> slot = {},
                       std::optional<bool> rotated = {}) const;

  /// Whether two items of this grid can swap: the replacing one to (x, y), the replaced one to where that lay.
  bool CanReplaceSameItems(const PlayerItem& replaced, const PlayerItem& replacing, const ItemInfo& replacedItem,
                           const ItemInfo& replacingItem, float x, float y) const;

  const ItemBase* itemBase = nullptr;
  int curStuck = 0;
  int curAmmo = 0;       ///< -1 in a box-fed weapon without its box
  int ammoDamaged = -1;  ///< the loaded ammunition's durability; -1 when unknown
  Cells slots;           ///< a mounted module's cell on its weapon's panel
  int damaged = 0;       ///< durability; 0 is ruined
  ItemInfoPtr laserOn;
  ItemInfoPtr flashlightOn;
  ItemInfoPtr opticsOn;
  ItemInfoPtr muzzleOn;
  double nextUseTime = 0;
  std::optional<std::string> notetext;
  std::vector<Entry> backpackItems;  ///< by entry index, which has nothing to do with the cells; null where empty

 private:
  bool InGrid(Vec2 cell) const;
  std::size_t CellIndex(Vec2 cell) const;
  std::optional<Cells> Footprint(const ItemBase* item, Vec2 cell, bool rotated) const;
  Entry EntryAt(int index) const;
  void Mark(const Cells& cells, bool occupied);

  std::vector<bool> cellStatus;   // occupied, row by row
  std::vector<int> groupsStatus;  // the pocket of each cell
  Entry backupItem;
};

/// A new stack with nothing loaded, and with its grid if it is a container.
ItemInfoPtr MakeItem(const ItemBase* kind, int count = 1, int durability = ItemInfo::kFull);

}  // namespace df
