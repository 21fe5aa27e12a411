#pragma once

#include "platform/scene/component.h"

namespace df {

/// Shows the downloaded map in the `Picture` beside it.
class MapSheet final : public Component {
 private:
  void OnEnable() override;
};

}  // namespace df
