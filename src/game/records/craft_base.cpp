/*
 * Describes recipes, which hold alternative sets of up to three ingredients, and readies them
 * after reading. The data keep the ingredients as flat fields, first to third; Ingredients gathers
 * them into an array for looping, and Validate completes the list of sets and links them to their
 * recipe.
 */
#include "game/records/craft_base.h"

#include "game/records/item_base.h"

namespace df {

void CraftBase::CraftItems::Describe(Type<CraftItems>& type) {
  type.Field("firstItem", &CraftItems::firstItem);
  type.Field("firstItemAmount", &CraftItems::firstItemAmount);
  type.Field("firstItemDestroy", &CraftItems::firstItemDestroy);
  type.Field("firstItemDamageCount", &CraftItems::firstItemDamageCount);
  type.Field("secondItem", &CraftItems::secondItem);
  type.Field("secondItemAmount", &CraftItems::secondItemAmount);
  type.Field("secondItemDestroy", &CraftItems::secondItemDestroy);
  type.Field("secondItemDamageCount", &CraftItems::secondItemDamageCount);
  type.Field("thirdItem", &CraftItems::thirdItem);
  type.Field("thirdItemAmount", &CraftItems::thirdItemAmount);
  type.Field("thirdItemDestroy", &CraftItems::thirdItemDestroy);
  type.Field("thirdItemDamageCount", &CraftItems::thirdItemDamageCount);
  type.Field("time", &CraftItems::time);
  type.Field("count", &CraftItems::count);
}

std::array<CraftBase::CraftItems::Ingredient, 3> CraftBase::CraftItems::Ingredients() const {
  // The order in the braces has to match the members of Ingredient. All three slots come back,
  // filled or not.
  return {{{firstItem, firstItemAmount, firstItemDestroy, firstItemDamageCount},
           {secondItem, secondItemAmount, secondItemDestroy, secondItemDamageCount},
           {thirdItem, thirdItemAmount, thirdItemDestroy, thirdItemDamageCount}}};
}

void CraftBase::Describe(Type<CraftBase>& type) {
  type.Field("craftItem", &CraftBase::craftItem);
  type.Field("craftedCount", &CraftBase::craftedCount);
  type.Field("specificCount", &CraftBase::specificCount);
  type.Field("itemsToCraft", &CraftBase::itemsToCraft);
}

void CraftBase::Validate(const DataReader&) {
  // Leaves at least one set in the list, and comes before the loop so that an added set is linked
  // too.
  if (itemsToCraft.empty()) itemsToCraft.emplace_back();
  // The link is this recipe's address, so in a copy made later the sets would still refer to the
  // old one.
  for (CraftItems& set : itemsToCraft) set.reference = this;
}

}  // namespace df
