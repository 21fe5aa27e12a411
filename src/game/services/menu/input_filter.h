#pragma once

#include <string>

#include "platform/scene/component.h"

namespace df {

class Label;
class TextField;

/// Makes a nickname of what the player types: at most 16 Latin or Russian letters, digits and blanks.
class InputFilter final : public Component {
 public:
  static void Describe(Type<InputFilter>& type);

  /// Shows the nickname, plays under it and stores it.
  void OnTextChanged(const std::string& text);

 private:
  Ref<TextField> inputField;
  Ref<Label> textInventory;  // the nickname in the locker; optional
};

}  // namespace df
