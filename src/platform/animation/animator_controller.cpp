/*
 * Turns a controller's JSON into tables that refer to each other by index, so that playing needs
 * no names. ControllerReader fills the controller it is given in a fixed order: clips and
 * parameters come before layers, because states and transitions look both up while they are read.
 * A name that matches nothing is reported through the reader's Fail, with the place in the file.
 * The lookups at the end serve this reader as well as the animator at run time.
 */
#include "platform/animation/animator_controller.h"

#include <fmt/format.h>

#include "platform/core/content.h"

namespace df {
namespace {

using Condition = AnimatorController::Condition;
using Layer = AnimatorController::Layer;
using Parameter = AnimatorController::Parameter;
using State = AnimatorController::State;
using Transition = AnimatorController::Transition;

// Gives the position of the first match, so among entries of the same name the earliest wins.
template <class List, class Key, class Member>
std::optional<int> IndexOf(const List& list, const Key& key, Member member) {
  const auto found = std::ranges::find_if(list, [&](const auto& entry) { return entry.*member == key; });
  return found == list.end() ? std::nullopt : std::optional<int>(found - list.begin());
}

// Counts on Fail not returning, as the value is taken right after it.
template <class T>
T Require(std::optional<T> found, const DataReader& reader, std::string_view what, std::string_view name) {
  if (!found) reader.Fail(fmt::format("\"{}\" is not {}", name, what));
  return *found;
}

/// The layer's states by name, with those of "forEach" written out.
Json ExpandStates(const DataReader& layer) {
  Json states = layer.Get("states", Json(Json::Members()));
  if (layer.Has("statesFrom")) {
    const std::string file = layer["statesFrom"].String() + ".json";
    const Json shared = Content::ReadJson(file);
    // The shared file is expanded in the same way and may itself have "forEach" or "statesFrom",
    // so files must not refer to each other in a circle.
    states.Merge(ExpandStates(DataReader(shared, file)));
  }
  for (std::size_t i = 0; layer.Has("forEach") && i < layer["forEach"].Size(); ++i) {
    const DataReader families = layer["forEach"], family = families[i];
    family.AllowOnly({"names", "states"});
    for (const std::string& name : family["names"].As<std::vector<std::string>>()) {
      // The name is put into the JSON text, so it reaches keys, clips and transitions alike: for
      // "Rifle", a state "$_Reload" with "$ at 1" becomes "Rifle_Reload" with "Rifle at 1".
      states.Merge(Json::Parse(ReplaceAll(family["states"].Value().Dump(), "$", name)));
    }
  }
  return states;
}

class ControllerReader {
 public:
  explicit ControllerReader(AnimatorController& controller) : controller(controller) {}

  void Read(const DataReader& reader) {
    reader.AllowOnly({"clips", "clipSuffix", "placeholders", "parameters", "layers"});
    const std::string suffix = reader.Get("clipSuffix", std::string());
    for (const ModelRef& library : reader.Get("clips", std::vector<ModelRef>())) {
      for (const Clip& clip : library->clips) {
        // With the suffix "_M", "Run_M" has 5 characters, less 2, and is listed as "Run"; a name
        // that ends otherwise stays whole.
        const std::size_t length = clip.name.size() - (clip.name.ends_with(suffix) ? suffix.size() : 0);
        controller.clips.push_back({clip.name.substr(0, length), {library.Share(), &clip}});
      }
    }
    // These follow the clips from the model files, so a placeholder that shares a name with one of
    // those is not the one that FindClip returns.
    for (const auto& name : reader.Get("placeholders", std::vector<std::string>())) controller.clips.push_back({name});
    if (reader.Has("parameters")) ReadParameters(reader["parameters"]);
    if (!reader.Has("layers")) AddStateForEachClip();
    for (std::size_t i = 0; reader.Has("layers") && i < reader["layers"].Size(); ++i) ReadLayer(reader["layers"][i]);
    if (controller.layers.empty() ||
        std::ranges::any_of(controller.layers, [](auto& it) { return it.states.empty(); })) {
      reader.Fail("needs a layer, and a state in each layer");
    }
  }

 private:
  void ReadParameters(const DataReader& reader) {
    for (const Json::Member& member : reader.Members()) {
      Parameter& parameter = controller.parameters.emplace_back(Parameter{member.key});
      // A trigger starts unset at 0 and a flag at 0 or 1; anything else has to read as a number.
      // At run time all of them are floats.
      if (member.value == Json("trigger")) {
        parameter.kind = Parameter::Kind::trigger;
      } else if (member.value.IsBool()) {
        parameter.kind = Parameter::Kind::flag;
        parameter.initial = member.value.AsBool();
      } else {
        parameter.initial = reader[member].As<float>();
      }
    }
  }

  void AddStateForEachClip() {
    std::vector<State>& states = controller.layers.emplace_back().states;
    // The size is read before the state is added, so state 0 plays clip 0, state 1 plays clip 1
    // and so on.
    for (const auto& slot : controller.clips) states.push_back({slot.name, {{static_cast<int>(states.size())}}});
  }

  void ReadLayer(const DataReader& reader) {
    reader.AllowOnly({"weight", "additive", "mask", "states", "statesFrom", "forEach", "any"});
    // ReadTransition finds its targets in the last layer of the list, so this one must be added
    // before its states are read.
    Layer& layer = controller.layers.emplace_back();
    layer.weight = reader.Get("weight", 1.0f);
    layer.additive = reader.Get("additive", false);
    layer.mask = reader.Get("mask", layer.mask);

    const Json expanded = ExpandStates(reader);
    const std::string place = reader.Place();
    const DataReader states(expanded, place);
    // All states get their names and indices before any is read in full, since a transition may
    // lead to one further down, as from "Move" to "Fall".
    for (const Json::Member& member : states.Members()) layer.states.push_back({member.key});
    for (State& state : layer.states) ReadState(states[state.id.Name()], state);
    layer.fromAnyState = ReadTransitions(reader, "any");
  }

  void ReadState(const DataReader& reader, State& state) const {
    // A null state has no motions and no transitions of its own, so it is left only by the layer's
    // "any" or on request.
    if (reader.IsNull()) return;
    if (reader.Value().IsString()) return state.motions.push_back({ClipIndex(reader, reader.String())});
    reader.AllowOnly({"clip", "blend", "clips", "speed", "speedParameter", "loop", "to"});
    if (reader.Has("blend")) {
      ReadBlend(reader, state);
    } else if (const auto clip = reader.Get("clip", std::optional(state.id.Name()))) {
      state.motions.push_back({ClipIndex(reader, *clip)});
    }
    state.speed = reader.Get("speed", 1.0f);
    if (reader.Has("speedParameter")) state.speedParameter = ParameterIndex(reader, reader["speedParameter"].String());
    state.loop = reader.Get("loop", state.loop);
    state.transitions = ReadTransitions(reader, "to");
  }

  void ReadBlend(const DataReader& reader, State& state) const {
    for (const std::string& name : reader["blend"].As<std::vector<std::string>>()) {
      state.blendParameters.push_back(ParameterIndex(reader, name));
    }
    const std::size_t axes = state.blendParameters.size();
    if (axes != 1 && axes != 2) reader.Fail("a blend takes one parameter or two");
    const DataReader rows = reader["clips"];
    for (std::size_t i = 0; i < rows.Size(); ++i) {
      const DataReader row = rows[i];
      // With one parameter the second coordinate stays 0, so a row ["Run", 1] lies at (1, 0). The
      // row is compared with the earlier ones before it is added.
      const Vec2 place(row[1].As<float>(), axes == 2 ? row[2].As<float>() : 0);
      if (IndexOf(state.motions, place, &AnimatorController::Motion::place)) row.Fail("another clip is at that place");
      state.motions.push_back({ClipIndex(row, row[0].String()), place});
    }
  }

  std::vector<Transition> ReadTransitions(const DataReader& owner, std::string_view key) const {
    std::vector<Transition> transitions;
    for (std::size_t i = 0; owner.Has(key) && i < owner[key].Size(); ++i) {
      transitions.push_back(ReadTransition(owner[key][i]));
    }
    return transitions;
  }

  Transition ReadTransition(const DataReader& reader) const {
    // "Move if !InAir fade 0.25" gives the target "Move", one condition and a fade of 0.25; the
    // word "if" is only skipped. Single spaces part the words, so a condition is written without
    // any inside it.
    const std::vector<std::string> words = Split(reader.String(), ' ');
    Transition transition{Require(controller.layers.back().FindState(words[0]), reader, "a state", words[0])};
    for (std::size_t i = 1; i < words.size(); ++i) {
      const std::string& word = words[i];
      // The increment moves on to the number that belongs to the keyword. A keyword at the very
      // end has none and is read as a condition instead, which fails unless a parameter bears that
      // name.
      if ((word == "at" || word == "fade") && ++i < words.size()) {
        const float number = Require(ParseFloat(words[i]), reader, "a number", words[i]);
        (word == "at" ? transition.at.emplace() : transition.fade) = number;
      } else if (word != "if") {
        transition.conditions.push_back(ReadCondition(reader, word));
      }
    }
    // With neither, nothing would hold the transition back.
    if (transition.conditions.empty() && !transition.at) reader.Fail("needs \"if\" or \"at\"");
    return transition;
  }

  Condition ReadCondition(const DataReader& reader, const std::string& text) const {
    using enum Condition::Test;
    constexpr std::pair<std::string_view, Condition::Test> kSigns[] = {
        {"==", equal}, {"!=", unequal}, {"<", less}, {">", greater}};
    for (const auto& [sign, test] : kSigns) {
      // "PosY<-0.9" splits at 4 into the parameter "PosY" and the number "-0.9". There is no "<=":
      // its "=" would be left in the number.
      const std::size_t split = text.find(sign);
      if (split == text.npos) continue;
      const std::string number = text.substr(split + sign.size());
      return {ParameterIndex(reader, text.substr(0, split)), test,
              Require(ParseFloat(number), reader, "a number", number)};
    }
    // A bare name holds when its value is not 0, and "!InAir" when it is 0. The bool counts as 1
    // or 0 characters to cut off the front.
    const bool negated = text.starts_with('!');
    return {ParameterIndex(reader, text.substr(negated)), negated ? equal : unequal, 0};
  }

  int ClipIndex(const DataReader& reader, const std::string& name) const {
    return Require(controller.FindClip(name), reader, "a clip", name);
  }

  int ParameterIndex(const DataReader& reader, const std::string& name) const {
    return Require(controller.FindParameter(name), reader, "a parameter", name);
  }

  AnimatorController& controller;
};

}  // namespace

// `values` must be in the order of the controller's parameters. Equality is exact, which suits
// flags, triggers and small whole numbers; a computed fraction is better tested with "<" or ">".
bool Condition::Holds(const std::vector<float>& values) const {
  switch (test) {
    case Test::equal: return values[parameter] == value;
    case Test::unequal: return values[parameter] != value;
    case Test::less: return values[parameter] < value;
    case Test::greater: return values[parameter] > value;
  }
  return false;
}

std::optional<int> Layer::FindState(const AnimId& id) const { return IndexOf(states, id, &State::id); }

// AnimId compares hashes alone, so this search does not compare any text.
std::optional<int> AnimatorController::FindParameter(const AnimId& id) const {
  return IndexOf(parameters, id, &Parameter::id);
}

std::optional<int> AnimatorController::FindClip(std::string_view name) const {
  return IndexOf(clips, name, &ClipSlot::name);
}

void DataCodec<AnimatorController>::Read(const DataReader& reader, AnimatorController& to) {
  ControllerReader(to).Read(reader);
}

}  // namespace df
