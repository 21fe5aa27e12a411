#pragma once

#include "platform/scene/component.h"

namespace df {

/// Counts frames per second and the memory that the process holds, and shows both in the `Label` below it.
class StatsOverlay final : public Component {
 public:
  static void Describe(Type<StatsOverlay>& type) { type.Field("background", &StatsOverlay::background); }

  static inline PeerLocal<Ref<StatsOverlay>> Instance;

  /// In the background it keeps counting and shows nothing.
  void SetBackground(bool on);

  struct Counters {
    bool frameRate = true;
    bool memory = true;
    bool device = false;
  };

  void SetCounters(Counters shown);

  float FramesPerSecond() const { return framesPerSecond; }
  static float ResidentMegabytes();

 private:
  void OnWake() override;
  Routine Count();
  void Present();

  Counters counters;
  bool background = false;
  float framesPerSecond = 0;
};

}  // namespace df
