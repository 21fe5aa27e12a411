#pragma once

#include "platform/scene/component.h"

namespace df {

/// Turns its object round and round, to show that something is under way.
class Spinner final : public Component {
  void Update() override;
};

}  // namespace df
