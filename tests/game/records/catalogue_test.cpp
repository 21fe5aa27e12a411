/*
 * Checks the shipped catalogue of items and recipes for gaps and contradictions that would
 * otherwise show only in play. Each test gets its own ItemsDatabase from the template and walks
 * through its lists, mostly with SCOPED_TRACE naming the entry at fault. Two tests ask what can be
 * obtained at all: they start from a set of kinds and let CraftAll extend it until nothing new
 * comes out. A new item or recipe has to satisfy these rules, and its place in the list can matter
 * too.
 */
#include <set>

#include "game/player/gear.h"
#include "game/records/craft_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/world/loot/items_spawn_zone.h"
#include "platform/localization/localization.h"
#include "support/peer_test.h"

namespace df {
namespace {

class CatalogueTest : public PeerTest {
 protected:
  static const ItemBase* Kind(const std::string& name) { return &DataAsset::Load<ItemBase>("items/" + name); }

  // Exactly once: a kind left out fails, and so does one entered twice.
  bool Lists(const ItemBase* kind) const { return std::ranges::count(catalogue->gameItems, kind) == 1; }

  // Depends on the order of the list: of several kinds with the same ammoType the earliest wins.
  // Returns null if there is none.
  const ItemBase* FirstOfType(AmmoType type) const {
    const auto found = std::ranges::find(catalogue->gameItems, type, &ItemBase::ammoType);
    return found == catalogue->gameItems.end() ? nullptr : *found;
  }

  /// Adds whatever can be crafted from `kinds`, in any number of steps.
  void CraftAll(std::set<const ItemBase*>& kinds) const {
    // An ingredient without an item is an unused place in the recipe and counts as present.
    // Amounts are ignored and nothing is used up, so the question is what can be made at all, not
    // how much.
    const auto isAtHand = [&](const auto& ingredient) { return !ingredient.item || kinds.contains(ingredient.item); };
    // Repeats until a pass adds nothing. If four kinds grow to six, another pass follows, as the
    // two new ones may open further recipes; if it stays at six, the loop ends. An empty set ends
    // it at once.
    for (std::size_t before = 0; before != kinds.size();) {
      before = kinds.size();
      for (const CraftBase* recipe : catalogue->gameCrafts) {
        for (const CraftBase::CraftItems& set : recipe->itemsToCraft) {
          if (std::ranges::all_of(set.Ingredients(), isAtHand)) kinds.insert(recipe->craftItem);
        }
      }
    }
  }

  const Ref<ItemsDatabase> catalogue = Template("managers/items_database").Instantiate().Get<ItemsDatabase>();
};

TEST_F(CatalogueTest, EveryKindIsNamedAndUsable) {
  for (const ItemBase* kind : catalogue->gameItems) {
    SCOPED_TRACE(kind->AssetName());
    EXPECT_TRUE(Localization::Has(kind->nameTransID) && Localization::Has(kind->descrTransID));
    EXPECT_GE(kind->damaged, 10);
    EXPECT_TRUE(kind->sizeX >= 1 && kind->sizeX <= 6 && kind->sizeY >= 1);
    EXPECT_LE(kind->backX, kind->type == ItemType::pants ? 5 : 6);
    EXPECT_TRUE(!kind->canHoldInHands || (kind->fireRate > 0 && kind->maxRange > 0));
    // Works both ways: kinds that are not ammunition keep smallСaliber, and no ammunition may use
    // it. Otherwise FirstOfType could not tell the two apart.
    EXPECT_EQ(kind->type == ItemType::ammo, kind->ammoType != AmmoType::smallСaliber);
    EXPECT_TRUE(!kind->createNewItemAfterUse || kind->type == ItemType::foodHeal) << "an endless source";
    if (kind->IsGun() || kind->IsBag() || kind->type == ItemType::modification || kind->matType == MatType::note) {
      // One item holds a single ammunition count and a single grid, which stacked guns or bags
      // would have to share.
      EXPECT_EQ(kind->maxStuck, 1);
    }
    // Includes the kind itself, which catches double entries. The other references may be null,
    // but must not lead outside the catalogue.
    for (const ItemBase* named : {kind, kind->cartridges, kind->shells, kind->itemToUse, kind->createItem}) {
      EXPECT_TRUE(!named || Lists(named));
    }
  }
}

TEST_F(CatalogueTest, EveryKindCanBeSeenWhereverItCanBe) {
  const HeldGear& held = DataAsset::Load<HeldGear>("gear/held");
  const WornGear& worn = DataAsset::Load<WornGear>("gear/worn");
  for (const ItemBase* kind : catalogue->gameItems) {
    SCOPED_TRACE(kind->AssetName());
    EXPECT_TRUE(kind->model && !kind->model->whole->bounds.Empty() && kind->pIcon);
    const bool drawn = kind->IsGun() || kind->type == ItemType::melee || kind->type == ItemType::equipment;
    const bool clothing =
        kind->IsBag() || kind->type == ItemType::head || kind->type == ItemType::armor || kind->type == ItemType::boots;
    EXPECT_TRUE(!drawn || held.Find(kind));
    // An equality, not an implication: a kind that is neither drawn nor clothing must have no worn
    // model either.
    EXPECT_EQ(drawn || clothing, worn.Find(kind->itemID, true) >= 0);
    EXPECT_EQ(kind->type == ItemType::weapon, worn.Find(kind->itemID, false) >= 0);
    EXPECT_TRUE(kind->type != ItemType::pants || kind->backY == 1);
    // Code that counts or unloads a box reads its cartridges, as the census of the random commands
    // test does without a null check.
    EXPECT_TRUE(!kind->isBox || kind->cartridges);
  }
}

TEST_F(CatalogueTest, EveryKindHasASource) {
  // From felled trees, the belt loader and the player.
  std::set kinds{Kind("log"), Kind("ammo_belt"), Kind("poop")};
  for (const std::string& name : Template::Available()) {
    const auto zone = name.starts_with("loot/") ? Template(name).Instantiate().Get<ItemsSpawnZone>() : nullptr;
    // Other templates, and loot templates without a spawn zone, are passed over.
    if (!zone) continue;
    EXPECT_FALSE(zone->IsChangeMoreThen100()) << name;
    for (const SpawnItems& row : zone->items) kinds.insert(row.item);
  }
  CraftAll(kinds);
  // Adds what using or firing the kinds leaves behind, one step deep and with no crafting after
  // it. The loop runs over a copy because the insertions can add null, which must not be
  // dereferenced; in `kinds` a null does no harm.
  for (const ItemBase* kind : std::set(kinds)) kinds.insert({kind->createItem, kind->shells});
  for (const ItemBase* kind : catalogue->gameItems) {
    EXPECT_TRUE(kinds.contains(kind) || kind->type == ItemType::storage) << kind->AssetName();
  }
}

TEST_F(CatalogueTest, UnloadingAGunFindsItsOwnAmmunitionFirst) {
  for (const ItemBase* gun : catalogue->gameItems) {
    if (!gun->IsGun()) continue;
    SCOPED_TRACE(gun->AssetName());
    const ItemBase* ammo = FirstOfType(gun->ammoTypeUnique);
    ASSERT_TRUE(ammo);
    // With dropAmmo the first match is something that contains the gun's cartridges; without it,
    // it is the cartridge itself. Listing another kind of the same ammoType earlier breaks this.
    EXPECT_EQ(gun->dropAmmo ? ammo->cartridges : ammo, gun->cartridges);
    // A full gun must be able to empty itself into one piece of ammunition.
    EXPECT_GE(ammo->maxStuck, gun->maxAmmo);
    EXPECT_LE(gun->reloadTime, gun->reloadAnimationTime);
  }
}

TEST_F(CatalogueTest, RecipesTakeAndGiveListedKinds) {
  for (const CraftBase* recipe : catalogue->gameCrafts) {
    SCOPED_TRACE(recipe->AssetName());
    EXPECT_TRUE(Lists(recipe->craftItem));
    for (const CraftBase::CraftItems& set : recipe->itemsToCraft) {
      // At least the first ingredient must be used up; the others may be tools that are kept.
      EXPECT_TRUE(set.firstItem && set.firstItemDestroy) << "something for nothing";
      // The amount made comes from the set of ingredients if specificCount is on, otherwise from
      // the recipe.
      EXPECT_GE(recipe->specificCount ? set.count : recipe->craftedCount, 1);
      for (const auto& ingredient : set.Ingredients()) {
        EXPECT_TRUE(!ingredient.item || (Lists(ingredient.item) && ingredient.amount >= 1));
      }
    }
  }
}

TEST_F(CatalogueTest, SticksStonesRagsAndCansLeadToEveryToolAndBuildingMaterial) {
  std::set kinds{Kind("stick"), Kind("stone"), Kind("rag"), Kind("empty_can")};
  CraftAll(kinds);
  // Logs come from felled trees, so they may be added only once the four starting kinds have led
  // to something that chops. ASSERT ends the test here, as the second round would prove nothing
  // without it.
  ASSERT_TRUE(std::ranges::any_of(kinds, &ItemBase::canChopTrees));
  kinds.insert(Kind("log"));
  CraftAll(kinds);
  for (const auto name :
       {"axe", "knife", "hammer", "screwdriver", "spade", "crowbar", "saw", "lighter", "lockpick", "pen", "paper",
        "plank", "nails", "rope", "marker_stakes", "tripwire_kit", "bear_trap", "belt_loader"}) {
    EXPECT_TRUE(kinds.contains(Kind(name))) << name;
  }
}

}  // namespace
}  // namespace df
