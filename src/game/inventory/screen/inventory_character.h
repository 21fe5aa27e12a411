#pragma once

#include <string>

#include "platform/scene/component.h"

namespace df {

class Camera;

/// The player's own figure on the inventory screen, drawn into the `Picture` beside it.
class InventoryCharacter final : public Component {
 public:
  static inline PeerLocal<Ref<InventoryCharacter>> _instance;

  static void Describe(Type<InventoryCharacter>& type);

  /// For a new player: the default skin, with nothing on it.
  void Reset();
  void SkinChange(const std::string& name);

  /// Shows or hides one of the things that are worn on the body.
  void VisualItemChange(int newId, bool what);

 private:
  void OnWake() override;

  Ref<Object> figure;
  Ref<Camera> cam;
};

}  // namespace df
