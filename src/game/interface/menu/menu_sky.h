#pragma once

#include "platform/core/color.h"
#include "platform/scene/component.h"

namespace df {

/// The unchanging sky and fog of a scene that has no day and night.
class MenuSky final : public Component {
 public:
  static void Describe(Type<MenuSky>& type);

 private:
  void OnStart() override;

  Color top;
  Color horizon;  // also the fog's
  Color ambient;
  float stars = 0;
  float fogDensity = 0;
};

}  // namespace df
