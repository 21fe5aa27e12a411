#pragma once

#include <string>

#include "game/records/item_info.h"
#include "platform/scene/component.h"

namespace df {

class PlayerInventory;

/// A container that stands in the world, which one player at a time can look into. Only the server knows what it holds.
/// It cannot be opened while it is disabled, and closes when it is disabled or removed. One that stands in the map
/// keeps its contents while its part of the map is away, with the server's loot, until the server stops.
///
///     "AnyStorage": {"storage": {"itemBase": "items/locker"}}
class AnyStorage final : public Component {
 public:
  static void Describe(Type<AnyStorage>& type);

  bool IsBusy() const { return static_cast<bool>(inspector); }

  /// After every change. A storage that is no part of a building lasts only as long as the server runs.
  void Save() const;

  /// Replaces the contents with saved ones, or with nothing.
  void Restore(const std::optional<PlayerItems>& contents);

  /// The contents, for the building to keep.
  Event<const std::optional<PlayerItems>&> saved;

  ItemInfoPtr storage;
  Ref<PlayerInventory> inspector;
  bool playerBuilded = false;

 private:
  void OnWake() override;
  void OnStart() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Where it stands in the whole map, whatever the origin, and what it is.
  std::string MapKey() const;
  void Remember() const;
};

}  // namespace df
