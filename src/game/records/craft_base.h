#pragma once

#include <array>
#include <vector>

#include "platform/core/data_asset.h"

namespace df {

struct ItemBase;

/// A recipe, from "recipes/<name>.json".
struct CraftBase : DataAsset {
  /// One way to make it: up to three ingredients, each either consumed for every unit or a tool that wears once a job.
  struct CraftItems {
    struct Ingredient {
      const ItemBase* item;  ///< null for an empty place
      int amount;
      bool destroy;
      int damageCount;
    };

    static void Describe(Type<CraftItems>& type);

    std::array<Ingredient, 3> Ingredients() const;

    /// For authoring tools: white where there is an ingredient, grey where there is none.
    Color GetFirstColor() const { return ColorFor(firstItem); }
    Color GetSecondColor() const { return ColorFor(secondItem); }
    Color GetThirdColor() const { return ColorFor(thirdItem); }

    const CraftBase* reference = nullptr;
    const ItemBase* firstItem = nullptr;
    int firstItemAmount = 0;
    bool firstItemDestroy = false;
    int firstItemDamageCount = 0;
    const ItemBase* secondItem = nullptr;
    int secondItemAmount = 0;
    bool secondItemDestroy = false;
    int secondItemDamageCount = 0;
    const ItemBase* thirdItem = nullptr;
    int thirdItemAmount = 0;
    bool thirdItemDestroy = false;
    int thirdItemDamageCount = 0;
    float time = 0;  ///< seconds a unit
    int count = 0;   ///< items a unit, with `specificCount`

   private:
    static Color ColorFor(const ItemBase* item) { return item ? kWhite : Color{0.5f, 0.5f, 0.5f, 1}; }
  };

  static void Describe(Type<CraftBase>& type);
  void Validate(const DataReader& source);

  const ItemBase* craftItem = nullptr;
  int craftedCount = 1;                  ///< items a unit
  bool specificCount = false;            ///< the chosen set's `count` holds instead
  std::vector<CraftItems> itemsToCraft;  ///< never empty
};

}  // namespace df
