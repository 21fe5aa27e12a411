/*
 * Moves the layers of an animator controller through their states and collects the clip events
 * passed on the way. Advance first lets each layer that is not guided take at most one transition,
 * then resets the triggers used, and then fades, blends and moves every run. A layer's runs stand
 * from oldest to newest: the last is the current state, the others are fading out. A run's time
 * counts passes, not seconds, so 2.5 is the middle of the third pass.
 */
#include "platform/animation/state_machine.h"

namespace df {
namespace {

using Motion = AnimatorController::Motion;
using Transition = AnimatorController::Transition;

constexpr std::size_t kMaxRuns = 4;
// Keeps the divisor in TimeAfter above zero when clips have no length.
constexpr float kShortestPass = 1.0f / 60;

/// A loop's time is wound back beyond this many passes, before a float gets too coarse for it.
constexpr float kMostPasses = 256;

/// Each motion's weight falls from 1 at its own place to 0 at the nearest other place in the direction of `point`.
void BlendWeights(const std::vector<Motion>& motions, Vec2 point, std::vector<float>& weights) {
  weights.assign(motions.size(), 1);
  float sum = 0;
  for (std::size_t i = 0; i < motions.size(); ++i) {
    for (std::size_t other = 0; other < motions.size() && weights[i] > 0; ++other) {
      if (other == i) continue;
      const Vec2 toOther = motions[other].place - motions[i].place;
      // With places 0, 1 and 2 on a line and the point at 0.25, the first gets 0.75, the second
      // 0.25 and the third 0, as the point lies beyond its neighbour.
      const float along = glm::dot(point - motions[i].place, toOther) / glm::dot(toOther, toOther);
      weights[i] = std::min(weights[i], Clamp01(1 - along));
    }
    sum += weights[i];
  }
  // The floor avoids dividing by zero when every weight is 0.
  for (float& weight : weights) weight /= std::max(sum, 1e-6f);
}

}  // namespace

StateMachine::StateMachine(const AnimatorController& controller) : controller(controller) {
  // The values come first, because entering a state blends by them.
  for (const auto& parameter : controller.parameters) values.push_back(parameter.initial);
  for (const auto& layer : controller.layers) {
    layers.push_back({.weight = layer.weight});
    Enter(static_cast<int>(layers.size()) - 1, 0, 0, 0);
  }
}

void StateMachine::Enter(int index, int state, float time, float fadeSeconds) {
  Layer& layer = layers[index];
  if (fadeSeconds <= 0) layer.runs.clear();
  // A state being left fires no events from passes after the one it is in.
  if (!layer.runs.empty()) layer.runs.back().lastPass = FloorToInt(layer.runs.back().time);
  if (layer.runs.size() == kMaxRuns) {
    // The oldest run hands its weight to the next, so the weights still sum to 1.
    layer.runs[1].weight += layer.runs[0].weight;
    layer.runs.erase(layer.runs.begin());
  }
  // A run with nothing before it has full weight at once; otherwise Fade raises it from 0.
  layer.runs.push_back({.state = state, .time = time, .weight = layer.runs.empty() ? 1.0f : 0.0f});
  layer.fadeLeft = fadeSeconds;
  layer.entry = {++layer.entry.number, time, fadeSeconds};
  Blend(index, layer.runs.back());
  Measure(index, layer.runs.back());  // a state without a blend may have been measured by nothing yet
}

void StateMachine::Advance(float seconds, std::vector<PassedEvent>& passed) {
  // Every layer gets to see a trigger before it is used up.
  for (int index = 0; index < std::ssize(layers); ++index) TakeTransition(index, seconds);
  for (const int trigger : usedTriggers) values[trigger] = 0;
  usedTriggers.clear();

  for (int index = 0; index < std::ssize(layers); ++index) {
    Layer& layer = layers[index];
    Fade(layer, seconds);
    for (Run& run : layer.runs) {
      Blend(index, run);
      const float until = TimeAfter(index, run, seconds);
      // Events are sought while run.time still marks the start of the step. A layer without weight
      // or a run going backwards yields none.
      if (layer.weight > 0 && until > run.time) FindEvents(index, run, until, passed);
      run.begun = run.begun || until != run.time;
      // Keeps the phase, so 256.4 becomes 128.4. A run that does not loop is still well past its
      // end.
      run.time = until > kMostPasses ? kMostPasses / 2 + Repeat(until, 1) : until;
    }
    if (layer.fadeLeft <= 0) layer.runs.erase(layer.runs.begin(), layer.runs.end() - 1);
  }
}

const SharedClip& StateMachine::ClipOf(const Motion& motion) const {
  const auto replaced = overrides.find(motion.clip);
  return replaced == overrides.end() ? controller.clips[motion.clip].clip : replaced->second;
}

void StateMachine::Override(int slot, SharedClip clip) {
  if (clip) {
    overrides[slot] = std::move(clip);
  } else {
    overrides.erase(slot);
  }
  for (int index = 0; index < std::ssize(layers); ++index) {
    // Blend would not measure again, as neither the point nor the number of motions has changed.
    for (Run& run : layers[index].runs) Measure(index, run);
  }
}

void StateMachine::TakeTransition(int layer, float seconds) {
  if (layers[layer].guided) return;
  const Run& run = layers[layer].runs.back();
  const auto fits = [&](const Transition& transition) { return MayTake(transition, layer, seconds); };
  const auto& fromAny = controller.layers[layer].fromAnyState;
  const auto& own = StateOf(layer, run).transitions;
  // Transitions from any state come before the state's own. One that leads to the current state is
  // passed over, or it would restart that state for as long as its conditions hold.
  auto taken = std::ranges::find_if(fromAny, [&](auto& it) { return it.target != run.state && fits(it); });
  if (taken == fromAny.end()) {
    taken = std::ranges::find_if(own, fits);
    if (taken == own.end()) return;
  }
  for (const auto& condition : taken->conditions) {
    if (controller.parameters[condition.parameter].kind == AnimatorController::Parameter::Kind::trigger) {
      usedTriggers.push_back(condition.parameter);
    }
  }
  // Entering changes the vector of runs, so the reference to the current run is not to be used
  // after this.
  Enter(layer, taken->target, 0, taken->fade);
}

bool StateMachine::MayTake(const Transition& transition, int layer, float seconds) const {
  if (!std::ranges::all_of(transition.conditions, [this](auto& it) { return it.Holds(values); })) return false;
  if (!transition.at) return true;
  const Run& run = layers[layer].runs.back();
  // On a loop, a point beyond 1 counts whole passes: 2.5 is reached midway through the third.
  if (!Loops(run) || *transition.at > 1) return run.time >= *transition.at;
  // A loop leaves just before it would wrap, so that no event of a new pass fires.
  const float passStart = std::floor(run.time);
  // With a point of 1, a time of 3.98 and a step of 0.03 passes, the first test fails but the
  // second holds, as 4.01 reaches the next pass.
  return run.time - passStart >= *transition.at || TimeAfter(layer, run, seconds) >= passStart + 1;
}

void StateMachine::Fade(Layer& layer, float seconds) {
  if (layer.fadeLeft <= 0) return;
  // Taking the share of what is left makes the fade even: with 0.2 s left and steps of 0.05 s, a
  // full older weight goes 0.75, 0.5, 0.25, 0. The sum stays 1.
  const float kept = 1 - Clamp01(seconds / layer.fadeLeft);
  for (Run& run : layer.runs) run.weight *= kept;
  layer.runs.back().weight += 1 - kept;
  layer.fadeLeft -= seconds;
}

void StateMachine::Blend(int layer, Run& run) const {
  const auto& state = StateOf(layer, run);
  Vec2 point;
  for (int axis = 0; axis < std::ssize(state.blendParameters); ++axis)
    point[axis] = values[state.blendParameters[axis]];
  // The size tells a new run, whose weights are still empty, from one already blended for this
  // point.
  if (run.blend.size() == state.motions.size() && point == run.blendedFor) return;
  run.blendedFor = point;
  BlendWeights(state.motions, point, run.blend);
  Measure(layer, run);
}

/// A run's length and whether it loops are read several times a frame, and change only with its blend or its clips.
void StateMachine::Measure(int layer, Run& run) const {
  const auto& state = StateOf(layer, run);
  // A state without motions has passes of one second, and below a missing clip counts the same.
  float length = state.motions.empty() ? 1 : 0;
  for (std::size_t i = 0; i < state.motions.size(); ++i) {
    if (run.blend[i] == 0) continue;
    const SharedClip& clip = ClipOf(state.motions[i]);
    // The mean of the lengths by weight: half of a 1 s clip and half of a 2 s clip make a pass of
    // 1.5 s.
    length += run.blend[i] * (clip ? clip->length : 1);
  }
  run.length = std::max(length, kShortestPass);
  // The state's own setting wins; without one, the first motion's clip decides, whatever its
  // weight.
  if (state.loop) {
    run.loops = *state.loop;
  } else {
    const Clip* first = state.motions.empty() ? nullptr : ClipOf(state.motions[0]).get();
    run.loops = first && first->loop;
  }
}

float StateMachine::TimeAfter(int layer, const Run& run, float seconds) const {
  const auto& state = StateOf(layer, run);
  const float speed = state.speed * (state.speedParameter ? values[*state.speedParameter] : 1);
  // Turns seconds into passes: 0.1 s at speed 2 in a run of 0.5 s adds 0.4. A negative speed runs
  // backwards.
  return run.time + seconds * speed / Length(run);
}

void StateMachine::FindEvents(int layer, const Run& run, float until, std::vector<PassedEvent>& passed) const {
  const std::vector<Motion>& motions = StateOf(layer, run).motions;
  const bool wraps = Loops(run);
  const int firstPass = wraps ? std::max(0, FloorToInt(run.time)) : 0;
  // A huge step is cut to kMostPasses, which bounds the loop below, and a run being left stops at
  // its lastPass.
  const int lastPass = wraps ? std::min(run.lastPass, FloorToInt(std::min(until, run.time + kMostPasses))) : 0;
  for (std::size_t i = 0; i < motions.size(); ++i) {
    const Clip* clip = run.blend[i] > 0 ? ClipOf(motions[i]).get() : nullptr;
    for (int pass = firstPass; clip && pass <= lastPass; ++pass) {
      for (const Clip::Event& event : clip->events) {
        // Puts the event on the run's scale: at 0.5 s in a 2 s clip, on pass 3, it is at 3.25.
        const float time = static_cast<float>(pass) + InverseLerp(0, clip->length, event.time);
        // Before its first movement a run also fires an event at its exact start; later that
        // moment was the end of the previous step, which has already fired it.
        const bool ahead = run.begun ? time > run.time : time >= run.time;
        if (ahead && time <= until) passed.push_back({event, run.weight * run.blend[i]});
      }
    }
  }
}

}  // namespace df
