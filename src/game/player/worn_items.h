#pragma once

#include <map>

#include "game/player/gear.h"

namespace df {

/// Hangs weapons, packs and equipment on the figure below it. A model exists only while it shows.
class WornItems final : public Component {
 public:
  static void Describe(Type<WornItems>& type) { type.Field("gear", &WornItems::gear); }

  /// `id` is a place in `WornGear::allItems`; any other number does nothing.
  void Show(int id, bool what);
  void HideAll();
  std::size_t ShownCount() const { return shown.size(); }

  const WornGear* gear = nullptr;

 private:
  std::map<int, Ref<Object>> shown;
};

}  // namespace df
