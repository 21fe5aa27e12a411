#pragma once

#include <climits>
#include <map>
#include <vector>

#include "platform/animation/animator_controller.h"

namespace df {

/// The inside of this folder: where one animator stands in its controller. It keeps time and finds events, and knows
/// nothing of bones.
class StateMachine {
 public:
  /// A state that is playing, or still fading out.
  struct Run {
    int state = 0;
    float time = 0;  ///< normalised: 1 for each pass
    float weight = 1;
    std::vector<float> blend;  ///< the weight of each motion
    Vec2 blendedFor;
    bool begun = false;
    int lastPass = INT_MAX;  ///< a loop that is fading out fires no events of a new pass
    float length = 1;        ///< what `Length` tells, worked out again only when the blend or the clips change
    bool loops = false;      ///< what `Loops` tells, likewise
  };

  struct Entry {
    std::uint8_t number = 0;  ///< counts up, and wraps
    float time = 0;
    float fadeSeconds = 0;
  };

  struct Layer {
    std::vector<Run> runs;  ///< the current state is the last
    float weight = 1;
    float fadeLeft = 0;   ///< seconds
    Entry entry;          ///< into the current state
    bool guided = false;  ///< takes no transitions of its own
  };

  struct PassedEvent {
    Clip::Event event;
    float weight;
  };

  explicit StateMachine(const AnimatorController& controller);

  void Enter(int layer, int state, float time, float fadeSeconds);
  void Advance(float seconds, std::vector<PassedEvent>& passed);

  const AnimatorController::State& StateOf(int layer, const Run& run) const {
    return controller.layers[layer].states[run.state];
  }

  /// Null for an empty placeholder.
  const SharedClip& ClipOf(const AnimatorController::Motion& motion) const;

  /// Plays `clip` in place of the controller's clip of that slot; null brings the original back.
  void Override(int slot, SharedClip clip);

  /// Of one pass at speed 1, in seconds; 1 for a state without a clip.
  static float Length(const Run& run) { return run.length; }
  static bool Loops(const Run& run) { return run.loops; }

  const AnimatorController& controller;
  std::vector<float> values;
  std::vector<Layer> layers;
  std::map<int, SharedClip> overrides;

 private:
  void TakeTransition(int layer, float seconds);
  bool MayTake(const AnimatorController::Transition& transition, int layer, float seconds) const;
  void Fade(Layer& layer, float seconds);
  void Blend(int layer, Run& run) const;
  void Measure(int layer, Run& run) const;
  float TimeAfter(int layer, const Run& run, float seconds) const;
  void FindEvents(int layer, const Run& run, float until, std::vector<PassedEvent>& passed) const;

  std::vector<int> usedTriggers;
};

}  // namespace df
