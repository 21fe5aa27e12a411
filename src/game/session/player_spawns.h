#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace df {

/// A group of places where a life can begin. The points of all enabled groups have the same chance.
class PlayerSpawns final : public Component {
 public:
  static void Describe(Type<PlayerSpawns>& type);

  /// Empty, with an error logged, when there is none.
  static Ref<Object> GetSpawnPoint();
  static const std::vector<Ref<Object>>& All() { return allSpawns; }

 private:
  static void Recalculate();

  void OnEnable() override;
  void OnDisable() override;

  static inline PeerLocal<std::vector<Ref<PlayerSpawns>>> playerSpawns;
  static inline PeerLocal<std::vector<Ref<Object>>> allSpawns;

  std::vector<Ref<Object>> spawns;
};

}  // namespace df
