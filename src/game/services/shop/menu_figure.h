#pragma once

#include "game/services/cosmetics/gesture_playback.h"

namespace df {

/// Dresses the menu's figure, and remembers the chosen skin so that a preview can be undone.
class SkinSelect final : public Component {
 public:
  static inline PeerLocal<Ref<SkinSelect>> Instance;

  void SelectSkin(const std::string& name);
  void SelectSkinTemp(const std::string& name);
  void ReturnToCurrentSkin() { SelectSkinTemp(curSkin); }

 private:
  void OnWake() override;

  std::string curSkin;
};

/// Previews gestures on the menu's figure, one at a time.
class MainMenuGestures final : public Component {
 public:
  static inline PeerLocal<Ref<MainMenuGestures>> Instance;

  void ShowGesture(const std::string& name);

  /// Fades the gesture out; with `needRun`, the named one follows.
  void BreakGesture(bool needRun, const std::string& name = {});

 private:
  void OnWake() override;
  void OnDestroy() override { playback.CheckClear(); }

  Routine ShowGestureCor(std::string name);
  Routine BreakGestureCor(bool needRun, std::string name);

  GesturePlayback playback;
  RoutineHandle cor, breakCor, blendCor;
};

}  // namespace df
