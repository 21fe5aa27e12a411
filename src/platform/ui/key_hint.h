#pragma once

#include "platform/ui/widget.h"

namespace df {

/// A badge within a `Button` that names its key in a `Label` below. It is unseen while the player uses a touch screen,
/// and for a button without a key.
class KeyHint final : public Widget {
 public:
  void Restyle(Painter& painter) const override;

 private:
  void OnStart() override;

  bool hasKey = false;
};

}  // namespace df
