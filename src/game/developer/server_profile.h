#pragma once

#include "platform/scene/component.h"

namespace df {

/// Writes the time that each phase of some frames took to a table in "Profiles/". Only a development build keeps it.
class ServerProfile final : public Component {
 public:
#ifdef NDEBUG
  static constexpr bool kDevelopmentBuild = false;
#else
  static constexpr bool kDevelopmentBuild = true;
#endif

  /// Between 1 and 300 frames. Ignored while a capture runs.
  void StartProfile(int frameCount);

 private:
  void OnStart() override;
  Routine RunPorfile(int frameCount);

  RoutineHandle runningProfile;
};

}  // namespace df
