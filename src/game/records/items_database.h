#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace df {

struct ConstructionBase;
struct CraftBase;
struct ItemBase;

/// The one registry of item kinds, recipes and constructions. An entry's place in its list is its id in messages and
/// saves, so the lists only grow at the end.
class ItemsDatabase final : public Component {
 public:
  static inline PeerLocal<Ref<ItemsDatabase>> _instance;

  static void Describe(Type<ItemsDatabase>& type);

  /// An id outside the list raises `std::out_of_range`.
  static const ItemBase* GetItemById(int id);

  std::vector<const CraftBase*> gameCrafts;
  std::vector<const ConstructionBase*> constructions;
  std::vector<const ItemBase*> gameItems;

 private:
  void OnWake() override;
};

/// Marks an object that a player can act on.
class Interactable final : public Component {};

}  // namespace df
