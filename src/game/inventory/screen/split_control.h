#pragma once

#include "game/records/player_item.h"
#include "platform/scene/component.h"

namespace df {

class Slider;
class TextField;

/// Chooses how many to split off a stack, with a slider or by typing.
class SplitControl final : public Component {
 public:
  static void Describe(Type<SplitControl>& type);

  /// Starts at half of a stack of two or more.
  void Begin(const PlayerItemPtr& stack);

 private:
  void OnWake() override;
  void ValueChanged(float value);
  void EndEdit(const std::string& text);
  void SplitItem();

  Ref<TextField> inputField;
  Ref<Slider> slider;
  PlayerItemPtr splitItem;
};

}  // namespace df
