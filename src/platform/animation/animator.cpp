/*
 * Joins a state machine, which knows what is playing, to a skeleton, which moves the bones; both
 * are built on first use. Requests by name are turned into indices through the controller. Step
 * advances the machine, marks the pose stale and then sends out the clip events, while EnsurePosed
 * carries the result to the bones only if something has changed since the last pose. The animation
 * loop drives both for enabled animators, and Advance does so on request.
 */
#include "platform/animation/animator.h"

#include "platform/animation/animation_loop.h"
#include "platform/animation/skeleton.h"

namespace df {

REGISTER_COMPONENT(Animator);

void Animator::Describe(Type<Animator>& type) {
  type.Field("controller", &Animator::controller);
  type.Field("speed", &Animator::speed);
  type.Field("poseOnDemand", &Animator::poseOnDemand);
  type.Field("hitLayers", &Animator::hitLayers);
  type.Field("reach", &Animator::reach);
}

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::SetFloat(const AnimId& parameter, float value) {
  // An infinite or NaN value is dropped, and the parameter keeps what it had.
  if (const auto index = FindParameter(parameter); index && std::isfinite(value)) Machine().values[*index] = value;
}

float Animator::GetFloat(const AnimId& parameter) const {
  const auto index = FindParameter(parameter);
  return index ? Machine().values[*index] : 0;
}

void Animator::Play(const AnimId& state, int layer, std::optional<float> normalizedTime) {
  Enter(state, layer, normalizedTime, 0, false);
}

void Animator::CrossFade(const AnimId& state, float normalizedDuration, int layer,
                         std::optional<float> normalizedOffset) {
  Enter(state, layer, normalizedOffset, normalizedDuration, true);
}

void Animator::CrossFadeInSeconds(const AnimId& state, float seconds, int layer) {
  Enter(state, layer, std::nullopt, seconds, false);
}

Animator::StateInfo Animator::CurrentState(int layer) const {
  // Needs the index of a real layer; kAnyLayer has no meaning here.
  const StateMachine::Run& run = Machine().layers.at(layer).runs.back();
  return {machine->StateOf(layer, run).id, run.time, StateMachine::Length(run)};
}

std::vector<std::string> Animator::CurrentClips(int layer) const {
  const StateMachine::Run& run = Machine().layers.at(layer).runs.back();
  std::vector<std::string> names;
  for (std::size_t i = 0; i < run.blend.size(); ++i) {
    // The run's blend weights lie in the same order as the state's motions, so one index serves
    // both.
    const SharedClip& clip = machine->ClipOf(machine->StateOf(layer, run).motions[i]);
    if (clip && run.blend[i] > 0) names.push_back(clip->name);
  }
  return names;
}

bool Animator::HasState(const AnimId& state, int layer) const { return FindLayer(state, layer).has_value(); }

float Animator::LayerWeight(int layer) const { return Machine().layers.at(layer).weight; }
void Animator::SetLayerWeight(int layer, float weight) { Machine().layers.at(layer).weight = Clamp01(weight); }

void Animator::OverrideClip(std::string_view original, SharedClip clip) {
  const auto slot = Machine().controller.FindClip(original);
  if (!slot) return ReportMissing("clip", std::string(original));
  // Forget is given the old override's address, so it has to come before Override puts another
  // clip in its place.
  if (const auto old = machine->overrides.find(*slot); old != machine->overrides.end() && skeleton) {
    skeleton->Forget(old->second.get());
  }
  machine->Override(*slot, std::move(clip));
}

void Animator::Advance(float seconds) {
  Step(seconds);
  if (!poseOnDemand) EnsurePosed();
}

void Animator::EnsurePosed() {
  // The flag is cleared before the work, so a handler of `posed` that calls this again returns at
  // once instead of recursing.
  if (!std::exchange(poseStale, false)) return;
  if (!skeleton) skeleton = std::make_unique<Skeleton>(GetObject());
  skeleton->Pose(Machine());
  posed();
}

void Animator::Rebind() {
  if (skeleton) skeleton->Rebind();
}

void Animator::OnEnable() {
  // Set the controller before the component is enabled: without one it does not join the loop, and
  // a later assignment alone does not add it.
  if (controller) AnimationLoop::Current().Add(*this);
}

void Animator::OnDisable() { AnimationLoop::Current().Remove(*this); }

StateMachine& Animator::Machine() const {
  // The machine is made here on demand, even from const methods. Code that uses `machine` directly
  // relies on an earlier call to this in the same method.
  if (!controller) throw DataError(GetObject().Path() + ": the animator has no controller");
  if (!machine) machine = std::make_unique<StateMachine>(*controller);
  return *machine;
}

void Animator::Enter(const AnimId& state, int layer, std::optional<float> time, float fade, bool fadeIsShare) {
  const auto found = FindLayer(state, layer);
  if (!found) return ReportMissing("state", state.Name());
  // This cannot be empty, as FindLayer has just found the state in that layer.
  const int index = *controller->layers[*found].FindState(state);
  const StateMachine::Run& current = machine->layers[*found].runs.back();
  // Without a time, a request for the state already playing changes nothing; with one, even 0, it
  // is entered afresh.
  if (current.state == index && !time) return;
  // A share is measured on the state being left: 0.25 of a state of 2 seconds fades for 0.5
  // seconds.
  machine->Enter(*found, index, time.value_or(0), fadeIsShare ? fade * StateMachine::Length(current) : fade);
  poseStale = true;
}

std::optional<int> Animator::FindLayer(const AnimId& state, int layer) const {
  const auto& layers = Machine().controller.layers;
  for (int index = 0; index < std::ssize(layers); ++index) {
    if ((layer == kAnyLayer || layer == index) && layers[index].FindState(state)) return index;
  }
  return std::nullopt;
}

std::optional<int> Animator::FindParameter(const AnimId& parameter) const {
  const auto index = Machine().controller.FindParameter(parameter);
  if (!index) ReportMissing("parameter", parameter.Name());
  return index;
}

void Animator::ReportMissing(std::string_view what, const std::string& name) const {
  // The insertion succeeds only the first time, so a name asked for every frame does not flood the
  // log.
  if (reported.insert(name).second) Log::Error("{}.json: has no {} \"{}\"", controller->AssetName(), what, name);
}

void Animator::Step(float seconds) {
  std::vector<StateMachine::PassedEvent> passed;
  Machine().Advance(seconds * speed, passed);
  poseStale = true;
  if (passed.empty()) return;
  // A handler may destroy this animator, so the reference is tested before each event; the events
  // themselves are in a local list.
  const Ref<Animator> self = this;
  for (const auto& [event, weight] : passed) {
    if (!self) return;
    eventWeight = weight;
    Guarded([this, &event = event] { GetObject().Send(event.name, event.argument); });
    eventRaised(event);
  }
}

}  // namespace df
