/*
 * Sends the state of the server's animator and applies it to the clients' copies. Each tick the
 * server compares layers, flags and quantised numbers with what it last sent, then writes to all
 * observers, to nearby players or to nobody. A client stores the parameters it hears and moves its
 * own towards them in Update, while layer entries take effect as they are read. Prepare has to run
 * before a message is written or read, because it fixes which parameters are shared and in what
 * order, and messages carry no parameter names.
 */
#include "platform/animation/network_animator.h"

#include "platform/animation/state_machine.h"
#include "platform/net/network.h"

// A message is the flags, the numbers, a count of layers and those layers.

namespace df {
namespace {

using Kind = AnimatorController::Parameter::Kind;

// Steps of 1/60: 0.5 travels as 30, while 0.51 rounds to 31 and arrives as about 0.517.
constexpr float kStepsPerUnit = 60;
// Times 60 this is 6e7, which fits an int; anything larger is clamped before it is converted.
constexpr float kLargestNumber = 1e6f;
constexpr float kNearby = 100;  // metres
constexpr std::uint32_t kTicksBetweenNearbyNumbers = 3;
constexpr std::uint32_t kTicksBetweenDistantNumbers = 30;

/// A client's numbers close this share of the gap each second, which hides the steps between messages.
constexpr float kCatchUpRate = 12;

int Quantised(float value) { return RoundToInt(std::clamp(value, -kLargestNumber, kLargestNumber) * kStepsPerUnit); }
float ReadQuantised(WireReader& reader) { return static_cast<float>(reader.Read<int>()) / kStepsPerUnit; }

bool Tests(const AnimatorController::Layer& layer, int parameter) {
  const auto tests = [parameter](const AnimatorController::Transition& transition) {
    return std::ranges::count(transition.conditions, parameter, &AnimatorController::Condition::parameter) > 0;
  };
  return std::ranges::any_of(layer.fromAnyState, tests) ||
         std::ranges::any_of(layer.states, [&](auto& state) { return std::ranges::any_of(state.transitions, tests); });
}

}  // namespace

REGISTER_COMPONENT(NetworkAnimator);

void NetworkAnimator::Describe(Type<NetworkAnimator>& type) {
  type.Field("animator", &NetworkAnimator::animator);
  type.Field("layers", &NetworkAnimator::layers);
}

void NetworkAnimator::OnStartNetwork() {
  Prepare();
  if (IsServer()) Network::Tick().Add(this, &NetworkAnimator::OnTick);
}

void NetworkAnimator::OnStopNetwork() {
  Network::Tick().Remove(this);
  heardValues.clear();
}

void NetworkAnimator::Update() {
  // Until something is heard, and again after the network stops, the animator's own values stand.
  if (heardValues.empty()) return;
  std::vector<float>& values = animator->Machine().values;
  for (const int parameter : shared) {
    const float goal = heardValues[parameter];
    // Lerp only approaches its goal, so within one step the value snaps to it. Flags always jump.
    // In a frame of 1/60 s a number closes 12/60, a fifth, of its gap.
    const bool glides = animator->controller->parameters[parameter].kind == Kind::number &&
                        std::abs(goal - values[parameter]) > 1 / kStepsPerUnit;
    values[parameter] = glides ? Lerp(values[parameter], goal, kCatchUpRate * Clock::Delta()) : goal;
  }
}

// Uses the layout of a change message, but includes every replicated layer, at its present time
// instead of its entry.
void NetworkAnimator::WriteSpawnState(WireWriter& writer) const {
  writer.Raw(Values(Kind::flag));
  writer.Raw(Values(Kind::number));
  writer.Byte(static_cast<std::uint8_t>(layers.size()));
  for (const int layer : layers) WriteLayer(writer, layer, false);
}

void NetworkAnimator::ReadSpawnState(WireReader& reader) {
  Prepare();
  Read(reader, true);
}

void NetworkAnimator::Prepare() {
  StateMachine& machine = animator->Machine();
  // A guided layer takes no transitions by itself. The at() also raises for an index that the
  // controller lacks, which the plain indexing elsewhere relies on.
  for (const int layer : layers) machine.layers.at(layer).guided = !IsServer();
  // Resizing keeps existing elements, so preparing again does not forget the entry numbers already
  // heard.
  known.resize(machine.layers.size());
  shared.clear();
  for (int parameter = 0; parameter < std::ssize(machine.values); ++parameter) {
    bool local = false;
    for (int layer = 0; layer < std::ssize(machine.layers); ++layer) {
      // One test on a layer that is not replicated is enough to keep a parameter local, even if a
      // replicated layer tests it too.
      local |= std::ranges::count(layers, layer) == 0 && Tests(machine.controller.layers[layer], parameter);
    }
    if (!local && machine.controller.parameters[parameter].kind != Kind::trigger) shared.push_back(parameter);
  }
}

void NetworkAnimator::OnTick() {
  if (!animator) return;
  WireWriter changedLayers;
  std::uint8_t count = 0;
  for (const int index : layers) {
    const StateMachine::Layer& layer = animator->Machine().layers[index];
    // The number rises with every entry, so entering the same state again is noticed as well.
    const Known before = std::exchange(known[index], {layer.entry.number, layer.weight});
    const bool entered = before.entry != layer.entry.number;
    // A change of weight alone also sends the layer, but not as a fresh entry.
    if (!entered && before.weight == layer.weight && !sendAll) continue;
    WriteLayer(changedLayers, index, entered);
    ++count;
  }
  sendAll = false;

  // The object's id spreads the work over ticks: with an interval of 3, ids 7 and 8 have their
  // turns on different ticks.
  const std::uint32_t turn = Network::CurrentTick() + ObjectId();
  // These are quantised bytes, so a change that rounds to the same step sends nothing.
  const Bytes flags = Values(Kind::flag), numbers = Values(Kind::number);
  // Layers and flags go out at once; numbers alone wait for their turn. After a nearby message
  // numbersSentToAll is empty, so the next distant turn reaches everybody even if the numbers have
  // come to rest by then.
  const bool toAll =
      count > 0 || flags != sentFlags || (turn % kTicksBetweenDistantNumbers == 0 && numbers != numbersSentToAll);
  if (!toAll && (turn % kTicksBetweenNearbyNumbers != 0 || numbers == numbersSentNearby)) return;

  WireWriter message{flags};
  message.Raw(numbers);
  message.Byte(count);
  message.Raw(changedLayers.bytes);
  toAll ? RpcChanges(message.bytes) : SendToNearby(message.bytes);
  sentFlags = flags;
  numbersSentNearby = numbers;
  // Whoever heard these as a neighbour and then leaves must still hear the later ones.
  numbersSentToAll = toAll ? numbers : Bytes();
}

void NetworkAnimator::SendToNearby(const Bytes& message) const {
  const Vec3 here = Position();
  for (const Ref<Connection>& client : Network::Server().Clients()) {
    // The local client, and one that has no object yet, are passed over.
    const Ref<NetworkObject> player = client->IsLocal() ? nullptr : client->FirstObject();
    if (player && SquaredLength(player->Position() - here) < kNearby * kNearby) TargetChanges.To(*client, message);
  }
}

Bytes NetworkAnimator::Values(Kind kind) const {
  const StateMachine& machine = animator->Machine();
  WireWriter writer;
  for (const int parameter : shared) {
    if (machine.controller.parameters[parameter].kind == kind) writer.Write(Quantised(machine.values[parameter]));
  }
  // A member of a local is not moved implicitly on return, so this spares a copy.
  return std::move(writer.bytes);
}

// A fresh entry is told from its beginning, so that the client misses none of its events.
void NetworkAnimator::WriteLayer(WireWriter& writer, int index, bool fromEntry) const {
  const StateMachine::Layer& layer = animator->Machine().layers[index];
  const StateMachine::Run& run = layer.runs.back();
  // Without fromEntry the fade is 0, so a client that has to enter the state on this message does
  // so at once, at the run's present time.
  writer.Raw(Encode(index, layer.entry.number, run.state, Quantised(fromEntry ? layer.entry.time : run.time),
                    Quantised(fromEntry ? layer.entry.fadeSeconds : 0), Quantised(layer.weight)));
}

void NetworkAnimator::OnChanges(const Bytes& message) {
  if (IsServer() || !animator) return;
  WireReader reader(message);
  Read(reader, false);
}

void NetworkAnimator::Read(WireReader& reader, bool atSpawn) {
  StateMachine& machine = animator->Machine();
  // Indexed by parameter like the machine's values; only the shared places are filled and used.
  heardValues.resize(machine.values.size());
  for (const Kind kind : {Kind::flag, Kind::number}) {
    for (const int parameter : shared) {
      if (machine.controller.parameters[parameter].kind != kind) continue;
      heardValues[parameter] = ReadQuantised(reader);
      // At spawn the value jumps, or it would glide visibly from its initial one.
      if (atSpawn) machine.values[parameter] = heardValues[parameter];
    }
  }
  for (int count = reader.Byte(); count > 0; --count) ReadLayer(reader, atSpawn);
}

void NetworkAnimator::ReadLayer(WireReader& reader, bool atSpawn) {
  StateMachine& machine = animator->Machine();
  const int index = reader.Read<int>();
  const std::uint8_t entry = reader.Byte();
  const int state = reader.Read<int>();
  const float time = ReadQuantised(reader), fade = ReadQuantised(reader), weight = ReadQuantised(reader);
  // Both numbers come off the wire. Finding the index among the replicated layers comes first, as
  // it also proves that the controller lookup after it is in range.
  if (std::ranges::count(layers, index) == 0 || state < 0 ||
      state >= std::ssize(machine.controller.layers[index].states)) {
    throw WireError("the animator has no such state");
  }
  machine.layers[index].weight = Clamp01(weight);
  // Kept apart from the test below, which would skip the exchange at spawn and leave the old
  // number in place.
  const bool entered = std::exchange(known[index].entry, entry) != entry;
  // A message sent for a weight or by SendAll repeats a known entry; the run then plays on
  // undisturbed unless the client has strayed to another state.
  if (atSpawn || entered || machine.layers[index].runs.back().state != state) machine.Enter(index, state, time, fade);
}

}  // namespace df
