#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

namespace df {

class Skeleton;
class StateMachine;

/// Plays a controller's states on the objects below it, which clips name; what lies below another animator is left to
/// that one. A clip's event calls the operation of that name on this object's components (see `Type::Operation`), once
/// in each pass however long the frame. While it is switched off it keeps its state, and can still be told what to do.
/// A parameter or state that the controller lacks is logged as an error, once.
///
/// States and events advance every frame, with or without graphics, and the bones follow at once unless `poseOnDemand`.
class Animator final : public Component {
 public:
  static constexpr int kAnyLayer = -1;

  struct StateInfo {
    AnimId id;
    float normalizedTime = 0;  ///< counts on past 1, whether or not the state loops
    float length = 0;          ///< seconds
  };

  static void Describe(Type<Animator>& type);

  Animator();
  ~Animator() override;

  void SetFloat(const AnimId& parameter, float value);
  void SetInt(const AnimId& parameter, int value) { SetFloat(parameter, static_cast<float>(value)); }
  void SetBool(const AnimId& parameter, bool value) { SetFloat(parameter, value ? 1 : 0); }
  float GetFloat(const AnimId& parameter) const;

  /// A trigger stays set until a transition uses it or it is reset.
  void SetTrigger(const AnimId& parameter) { SetBool(parameter, true); }
  void ResetTrigger(const AnimId& parameter) { SetBool(parameter, false); }

  /// Jumps to a state, on the first layer that has it if none is given. Without a time, one that is playing goes on.
  void Play(const AnimId& state, int layer = kAnyLayer, std::optional<float> normalizedTime = {});

  /// The same with a fade, whose duration is a share of the length of the state being left. The offset may be negative.
  void CrossFade(const AnimId& state, float normalizedDuration, int layer = kAnyLayer,
                 std::optional<float> normalizedOffset = {});
  void CrossFadeInSeconds(const AnimId& state, float seconds, int layer = kAnyLayer);

  /// A state is the current one from the moment that the fade into it begins.
  StateInfo CurrentState(int layer = 0) const;

  /// The names of the current state's clips that have any weight.
  std::vector<std::string> CurrentClips(int layer = 0) const;
  bool HasState(const AnimId& state, int layer = kAnyLayer) const;

  float LayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  /// This animator plays `clip` wherever the controller names `original`, from the same normalised time if that is
  /// playing. Null brings the original back.
  void OverrideClip(std::string_view original, SharedClip clip);

  /// Moves on by that much time now, besides what the frame does.
  void Advance(float seconds);

  /// Brings the bones up to date. Call it before reading a bone of an animator that poses on demand.
  void EnsurePosed();

  /// To be called when objects that clips move have come or gone below it.
  void Rebind();

  /// While a clip event is being handled: the weight of its clip in its layer.
  float EventWeight() const { return eventWeight; }

  /// Raised for each clip event, after its operations.
  Event<const Clip::Event&> eventRaised;

  /// Raised each time the bones have been posed: the place to turn a bone further.
  Event<> posed;

  const AnimatorController* controller = nullptr;  ///< set before anything else is asked of it
  float speed = 1;

  /// For the many bodies of a world. The bones are posed every frame near a camera that draws, less often far from it
  /// and twice a second where nothing draws, and always just before a physics query for `hitLayers` comes within
  /// `reach` metres of this object.
  bool poseOnDemand = false;
  LayerMask hitLayers;
  float reach = 2.5f;

 private:
  friend class AnimationLoop;
  friend class NetworkAnimator;
  friend class RagdollSwitch;

  void OnEnable() override;
  void OnDisable() override;

  StateMachine& Machine() const;
  void Enter(const AnimId& state, int layer, std::optional<float> time, float fade, bool fadeIsShare);
  std::optional<int> FindLayer(const AnimId& state, int layer) const;
  std::optional<int> FindParameter(const AnimId& parameter) const;
  void ReportMissing(std::string_view what, const std::string& name) const;
  void Step(float seconds);

  mutable std::unique_ptr<StateMachine> machine;
  std::unique_ptr<Skeleton> skeleton;
  mutable std::set<std::string> reported;
  float eventWeight = 0;
  bool poseStale = true;
};

}  // namespace df
