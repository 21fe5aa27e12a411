#pragma once

#include "platform/scene/component.h"

namespace df {

/// While this runs, play has the screen: the mouse is captured, and looks around.
class CapturePointer final : public Component {
  void OnEnable() override;
  void OnDisable() override;
};

/// While this runs the mouse is free in spite of any `CapturePointer`. Put one on each panel that opens over play.
class FreePointer final : public Component {
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace df
