#pragma once

#include "platform/scene/component.h"

namespace df {

class DayNightManager;

/// Switches a client's lighting to the bunker's and back, for the volumes at its entrance to call.
class SunLightChange final : public Component {
 public:
  static void Describe(Type<SunLightChange>& type);

  void SetBunker();
  void SetStandart();

 private:
  void OnStart() override;

  Ref<DayNightManager> dnm;
};

}  // namespace df
