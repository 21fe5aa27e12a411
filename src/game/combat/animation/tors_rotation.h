#pragma once

#include "platform/scene/component.h"

namespace df {

/// Turns the chest of the figure beside it toward `target`, over whatever its clips do.
class TorsRotation final : public Component {
 public:
  static void Describe(Type<TorsRotation>& type);

  void Init(Vec3 degrees) { offset = degrees; }

 private:
  void OnEnable() override;
  void OnDisable() override;
  void TurnChest();

  Ref<Object> target;
  Ref<Object> chest;
  Vec3 offset;  // degrees further, in the chest's own frame
};

}  // namespace df
