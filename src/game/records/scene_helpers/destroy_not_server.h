#pragma once

#include "platform/scene/component.h"

namespace df {

/// Removes its object, a moment after it starts, from every peer that is not the server.
class DestroyNotServer final : public Component {
 private:
  void OnStart() override;
  Routine CheckCor();
};

}  // namespace df
