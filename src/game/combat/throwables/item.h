#pragma once

#include "game/combat/throwables/throwable.h"

namespace df {

/// An item that lies in the world and can be picked up. `ItemsSpawnManager` brings it there.
class Item final : public Throwable {
 public:
  static void Describe(Type<Item>& type) { type.Base<Throwable>(); }

  /// On the server: lets it fall and settle.
  void DropItem(std::function<void()> done = {}) { Simulate(std::move(done)); }

  int zoneId = 0;  ///< the loot zone that it belongs to; 0 for none
  std::uint32_t itemId = 0;
  bool busy = false;  ///< it is being picked up

 private:
  void OnDisable() override;
};

}  // namespace df
