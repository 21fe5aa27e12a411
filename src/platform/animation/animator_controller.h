#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/animation/anim_id.h"
#include "platform/animation/clip_ref.h"
#include "platform/core/data_asset.h"

namespace df {

/// The layered state machine of an `Animator`, from a file such as "animators/body.json":
///
///     {
///       "clips": ["people/moves", "people/guns"],       // model files that hold the clips
///       "placeholders": ["Wave"],                       // clips that are empty until an animator overrides them
///       "parameters": {"PosX": 0, "PosY": 0, "Pace": 1, "InAir": false, "Reload": "trigger"},
///       "layers": [
///         {"states": {                                  // the first state is where the layer starts
///            "Move": {"blend": ["PosX", "PosY"], "clips": [["Idle", 0, 0], ["Run", 0, 1], ["Left", -1, 0]],
///                     "speedParameter": "Pace", "to": ["Fall if InAir"]},
///            "Fall": {"speed": 1.5, "loop": true, "to": ["Move if !InAir fade 0.25"]}},
///          "any": ["Fall if PosY<-0.9 Pace==2"]},        // from every state but the target, and tried first
///         {"weight": 0, "mask": ["Spine_01", "-Neck"],  // those bones and all below them, less those behind "-"
///          "states": {"Empty": null},                   // shows the layers below
///          "forEach": [{"names": ["Rifle", "Pistol"], "states": {   // once for each name, which "$" stands for
///            "$": {"clip": "$_Hold", "to": ["$_Reload if Reload"]},
///            "$_Reload": {"to": ["$ at 1"]}}}]}
///       ]
///     }
///
/// A state plays the clip of its own name unless it names a "clip" (or is just that text) or blends "clips" by one
/// parameter or two; blended clips keep in step. It loops if its first clip does, unless "loop" says otherwise.
///
/// A transition is a target and then, in any order: "if" and conditions that must all hold, "at" and the normalised
/// time from which it may be taken (in each pass, for a loop), and "fade" and its seconds (0.1 when left out). The
/// first that fits is taken, also in the middle of a fade, and uses up the triggers that it names.
///
/// What a layer's clips leave alone shows the layers below, and at last the rest pose. An "additive" layer adds its
/// clips' difference from the rest pose. Without "layers" there is one, with a state for each clip.
///
/// Two controllers can share states: a layer's "statesFrom" names a file with further "states" and "forEach", and a
/// controller's "clipSuffix" is left off the names of its clips.
class AnimatorController final : public DataAsset {
 public:
  struct Parameter {
    enum class Kind { number, flag, trigger };

    AnimId id;
    Kind kind = Kind::number;
    float initial = 0;
  };

  struct Condition {
    enum class Test { equal, unequal, less, greater };

    bool Holds(const std::vector<float>& values) const;

    int parameter = 0;
    Test test = Test::unequal;
    float value = 0;
  };

  struct Transition {
    int target = 0;
    std::vector<Condition> conditions;
    std::optional<float> at;
    float fade = 0.1f;
  };

  struct Motion {
    int clip = 0;
    Vec2 place;  ///< in the blend
  };

  struct State {
    AnimId id;
    std::vector<Motion> motions;
    std::vector<int> blendParameters;
    float speed = 1;
    std::optional<int> speedParameter;
    std::optional<bool> loop;
    std::vector<Transition> transitions;
  };

  struct Layer {
    std::optional<int> FindState(const AnimId& id) const;

    float weight = 1;
    bool additive = false;
    std::vector<std::string> mask;
    std::vector<State> states;
    std::vector<Transition> fromAnyState;
  };

  struct ClipSlot {
    std::string name;
    SharedClip clip;  ///< null for a placeholder
  };

  std::optional<int> FindParameter(const AnimId& id) const;
  std::optional<int> FindClip(std::string_view name) const;

  std::vector<ClipSlot> clips;
  std::vector<Parameter> parameters;
  std::vector<Layer> layers;
};

template <>
struct DataCodec<AnimatorController> {
  static void Read(const DataReader& reader, AnimatorController& to);
};

}  // namespace df
