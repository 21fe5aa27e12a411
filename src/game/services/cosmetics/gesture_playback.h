#pragma once

#include "game/services/cosmetics/cosmetics_database.h"

namespace df {

class Animator;

/// A gesture on one animator: what the menu's figure and the players share. It holds the clips until `Clear`. The
/// animator has a layer for the left arm and, after it, one for both; each rests in "Empty" and has a state that plays
/// a placeholder until "NeedExit".
class GesturePlayback {
 public:
  static constexpr float kFadeTime = 0.4f;

  /// A gesture begins to fade this long before its clips end.
  static constexpr float kOverlap = 0.2f;

  struct Rig {
    Ref<Animator> animator;
    int leftArmLayer = 0;
    const char* leftArmState = "Gestures_LeftArm";
    const char* bothArmsState = "Gestures_BothArms";
    bool firstPerson = false;
  };

  /// Afterwards `Loaded` tells whether every clip came. The ending is an index of the gesture's end clips.
  Routine Load(const GestureObject* shown, int ending);
  bool Loaded() const { return loaded; }
  const GestureObject* Gesture() const { return gesture; }
  int Layer() const { return rig.leftArmLayer + (gesture->isLeftArm ? 0 : 1); }

  /// Moves the gesture's layer to full weight, or both layers to none.
  Routine BlendLayersWeights(bool toEnable);

  /// Each returns when its clip has played once, and `PlayMain` when the last clip is about to end.
  Routine PlayPreparation();
  Routine PlayMain();

  /// Leaves the layers at rest and gives the clips back.
  void CheckClear();

  Rig rig;

 private:
  Routine Hold(ClipRef reference, SharedClip* clip);
  void Start(const SharedClip& clip, bool fade);
  Routine WaitForClip();

  const GestureObject* gesture = nullptr;
  std::vector<ClipRef> held;
  SharedClip preClip, mainClip, endClip;
  bool loaded = false;
};

}  // namespace df
