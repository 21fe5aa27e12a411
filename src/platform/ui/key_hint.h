#pragma once

#include "platform/ui/button.h"

namespace df {

/// A badge within a `Button` that names its key in a `Label` below. It is unseen while the player uses a touch screen,
/// for a button without a key, and while its key does nothing to it: while the button is greyed out, or while another
/// control shown takes the key first.
class KeyHint final : public Widget {
 public:
  void Restyle(Painter& painter) const override;

 private:
  void OnStart() override;

  Ref<Button> button;
  bool hasKey = false;
};

}  // namespace df
