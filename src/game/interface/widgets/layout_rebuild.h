#pragma once

#include "platform/scene/component.h"

namespace df {

/// Lays its object out afresh one frame after each time that it appears.
class LayoutRebuild final : public Component {
 private:
  void OnEnable() override { StartRoutine(RebuildCor()); }
  Routine RebuildCor();
};

}  // namespace df
