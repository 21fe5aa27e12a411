#pragma once

#include "platform/scene/component.h"

namespace df {

/// Keeps a flying object pointing the way it goes.
class SpearRotation final : public Component {
 private:
  void FixedUpdate() override;
};

}  // namespace df
