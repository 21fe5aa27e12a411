#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/records/craft_base.h"
#include "platform/net/network_component.h"
#include "platform/net/replicated.h"

namespace df {

class PlayerInventory;
struct ConstructionBase;

/// Counts what a player carries, answers what he can do with it, and crafts. A craft takes nothing until its time is
/// up.
class PlayerCraft final : public NetworkComponent {
  using Self = PlayerCraft;

 public:
  static constexpr int kMaxUnits = 100;

  /// The server asks the inventory; a client goes by the counts that it was sent.
  bool PlayerHasItems(const ItemBase& item, int count) const;
  /// By the counts alone: a kind that he does not carry is never enough, even for none.
  bool IsHaveItemsToCraft(const ItemBase& specItem, int amount) const;
  int GetItemCount(int itemId) const;
  /// An empty place of a recipe.
  static bool IsItemBaseNull(const ItemBase* item) { return item == nullptr; }
  /// How many times `amount` fits in `totalCount`, or -1 when not once.
  static int GetMaxCount(int totalCount, int amount) { return totalCount < amount ? -1 : totalCount / amount; }

  /// Whether he holds what that many units need. Places with the same item add up.
  bool CheckItemsOnPlayer(const CraftBase& craft, int whatRecipe, int whatCount) const;

  /// The first alternative that he can make once, or -1.
  int CanBeCraftedRecipe(const CraftBase& craft) const;
  bool CanBeCrafted(const CraftBase& craft) const { return CanBeCraftedRecipe(craft) != -1; }

  /// A bound on the units that he can make, or -1 for none.
  int GetMaxCraftCount(const CraftBase& craft, int recipe) const;

  /// Whether he holds every material, and one tool of each group.
  bool CanBeConstructed(const ConstructionBase& constr) const;

  // On the server. From `Init` to `ServerDespawn` the counts follow the inventory.

  void Init();
  void ServerDespawn();
  void ClearItems();
  void ServerStopCraft();

  /// The counts, for the action panel of a building.
  void ServerFillItems();

  Command<> CmdFillItems{this, &Self::ServerFillItems};
  Command<> CmdOpenCraft{this, &Self::OnCmdOpenCraft};
  Command<> CmdOpenConstructions{this, &Self::OnCmdOpenConstructions};

  /// Each is answered only if the door is at rest and the key that fits it is in the player's hands.
  Command<int> CmdCheckLockpinkDoor{this, &Self::OnCmdCheckLockpinkDoor};
  Command<int> CmdCheckCardDoor{this, &Self::OnCmdCheckCardDoor};
  TargetCall<> TargetFillBuildItems{this, &Self::OnTargetFillBuildItems};
  TargetCall<> TargetFillCraftItems{this, &Self::OnTargetFillCraftItems};
  TargetCall<> TargetFillContrItems{this, &Self::OnTargetFillContrItems};
  TargetCall<int, int> TargetHasKeyForDoor{this, &Self::OnTargetHasKeyForDoor};

  /// The recipe's place in the catalogue, its alternative, and the units.
  Command<int, int, int> CmdWannaCraft{this, &Self::ServerCraft};
  TargetCall<> TargetStopCraft{this, &Self::OnTargetStopCraft};
  TargetCall<float> TargetCraft{this, &Self::OnTargetCraft};
  Command<> CmdWannaStopCraft{this, &Self::ServerStopCraft};

  /// Builds a placed mark: its material and count, its construction, its pose, a trip wire's second stick, and the
  /// surface under a plank or a note.
  Command<int, int, int, Vec3, Quat, std::optional<Vec3>, std::optional<Quat>, std::string> CmdSpawnMarkupBuilding{
      this, &Self::OnCmdSpawnMarkupBuilding};

 private:
  /// How many of a kind are carried, ruined ones aside.
  struct Stock {
    static void Describe(auto& type) {
      type.Field("itemID", &Stock::itemID);
      type.Field("count", &Stock::count);
    }
    bool operator==(const Stock&) const = default;

    int itemID = 0;
    int count = 0;
  };

  void OnWake() override;
  void FillItems();
  void ServerCraft(int whatCraft, int whatRecipe, int whatCount);
  Routine Crafting(const CraftBase* craft, int whatRecipe, int whatCount);
  void Deliver(const CraftBase& craft, const CraftBase::CraftItems& recipe, int units);

  void OnItemsChanged(const std::vector<Stock>& before, const std::vector<Stock>& after, bool asServer);
  void OnCmdOpenCraft();
  void OnCmdOpenConstructions();
  void OnCmdSpawnMarkupBuilding(Connection& sender, int matId, int matCount, int constrId, Vec3 pos, Quat rot,
                                std::optional<Vec3> twpos, std::optional<Quat> twrot, std::string tagOver);
  void OnTargetFillBuildItems();
  void OnTargetFillContrItems();
  void OnCmdCheckLockpinkDoor(int doorId);
  void OnCmdCheckCardDoor(int doorId);
  void OnTargetFillCraftItems();
  void OnTargetHasKeyForDoor(int doorId, int keyItemId);
  void OnTargetStopCraft();
  void OnTargetCraft(float time);

  Ref<PlayerInventory> PI;
  Replicated<std::vector<Stock>> itemsOnPlayer{this, {}, &Self::OnItemsChanged};
  bool isCrafting = false;  // on the server: a timed craft runs
  RoutineHandle crafting;
};

}  // namespace df
