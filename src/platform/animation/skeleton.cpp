/*
 * Finds the objects that clips name and moves them to the mixed pose of a state machine. Pose
 * takes the layers in order: AddRun adds weighted samples to each bone's channels, and FinishLayer
 * lays their mean over the result of the layers below. The outcome is then written to the objects
 * and the channels return to rest. Tracks are bound to bone indices once for each clip, under the
 * clip's address, until Forget or Rebind drops that.
 */
#include "platform/animation/skeleton.h"

#include "platform/animation/animator.h"

namespace df {
namespace {

constexpr float kFaintestShare = 0.001f;

Vec3 AlignedWith(Vec3, Vec3 value) { return value; }
// A quaternion and its negative are the same rotation but would cancel in a sum, so the sign
// nearer the reference is used.
Quat AlignedWith(Quat reference, Quat value) { return glm::dot(reference, value) < 0 ? -value : value; }

Vec3 Mean(Vec3 sum, float weight) { return sum / weight; }
// Normalising undoes any scale, so the weight is not needed.
Quat Mean(Quat sum, float) { return glm::normalize(sum); }

// Applies to the base what the pose changes from rest: base 5, rest 2 and posed 3 give 6.
Vec3 WithDifference(Vec3 base, Vec3 rest, Vec3 posed) { return base + posed - rest; }
Quat WithDifference(Quat base, Quat rest, Quat posed) { return base * Inverse(rest) * posed; }

template <class T>
T Mix(const T& from, const T& to, float share) {
  return share >= 1 ? to : Mean(from * (1 - share) + AlignedWith(from, to) * share, 1);
}

/// What lies below another animator is that one's.
Object* FindBone(Object& object, const std::string& name) {
  for (int i = 0; i < object.ChildCount(); ++i) {
    Object& child = object.Child(i);
    // The name is compared before the animator is looked for, so a child with its own animator can
    // still be a bone itself.
    if (child.Name() == name) return &child;
    if (Object* found = child.Peek<Animator>() ? nullptr : FindBone(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

template <class T>
void Skeleton::Channel<T>::Add(const Keyframes<T>& keys, float time, float share) {
  if (keys.Empty()) return;
  const T sample = keys.Sample(time);
  // The first sample replaces the sum, which still holds the previous layer's; only the weight is
  // reset between layers.
  sum = weight > 0 ? sum + AlignedWith(sum, sample) * share : sample * share;
  weight += share;
  driven = true;
}

template <class T>
void Skeleton::Channel<T>::FinishLayer(float layerWeight, bool additive) {
  // No clip moved this channel on this layer, so the value from below stands.
  if (weight == 0) return;
  const T posed = Mean(sum, weight);
  // Runs that add up to 0.5 on a layer of weight 1 leave half of the value below. The exchange
  // clears the weight for the next layer.
  value = Mix(value, additive ? WithDifference(value, rest, posed) : posed, std::exchange(weight, 0) * layerWeight);
}

void Skeleton::Pose(const StateMachine& machine) {
  for (int index = 0; index < std::ssize(machine.layers); ++index) {
    const StateMachine::Layer& layer = machine.layers[index];
    if (layer.weight <= 0) continue;
    for (const StateMachine::Run& run : layer.runs) AddRun(machine, index, run);
    const bool additive = machine.controller.layers[index].additive;
    for (Bone& bone : bones) {
      bone.position.FinishLayer(layer.weight, additive);
      bone.rotation.FinishLayer(layer.weight, additive);
      bone.scale.FinishLayer(layer.weight, additive);
    }
  }

  const auto take = [](auto& channel, auto current) {
    // Going back to rest keeps one frame's pose out of the next. Once driven, a channel is written
    // on every call, so it shows its rest pose when no clip moves it any more.
    return channel.driven ? std::exchange(channel.value, channel.rest) : current;
  };
  for (Bone& bone : bones) {
    Object* object = bone.object.Get();
    if (!object) continue;
    object->SetLocalPose(take(bone.position, object->LocalPosition()), take(bone.rotation, object->LocalRotation()));
    object->SetLocalScale(take(bone.scale, object->LocalScale()));
  }
}

void Skeleton::Rebind() {
  // Erasing bones shifts the indices that both maps hold. Clearing them also drops the kAbsent
  // records, so that missing names are searched for again.
  bindings.clear();
  boneByName.clear();
  std::erase_if(bones, [](const Bone& bone) { return !bone.object; });
  for (int index = 0; index < std::ssize(bones); ++index) boneByName[bones[index].object->Name()] = index;
}

void Skeleton::AddRun(const StateMachine& machine, int layer, const StateMachine::Run& run) {
  const auto& motions = machine.StateOf(layer, run).motions;
  // At time 2.25 a loop is at 0.25 of its clip, while other runs hold the end, 1.
  const float phase = StateMachine::Loops(run) ? Repeat(run.time, 1) : Clamp01(run.time);
  for (std::size_t i = 0; i < motions.size(); ++i) {
    const float share = run.weight * run.blend[i];
    const Clip* clip = share > kFaintestShare ? machine.ClipOf(motions[i]).get() : nullptr;
    if (!clip) continue;
    // Blended clips share a phase, not seconds: at 0.5 a clip of 1 s is sampled at 0.5 s and one
    // of 2 s at 1 s.
    const float time = phase * clip->length;
    // Binding may grow the bones and move them in memory, so a reference to one is taken only
    // afterwards.
    const std::vector<int>& boneOfTrack = Bind(*clip, machine.controller);
    for (std::size_t track = 0; track < boneOfTrack.size(); ++track) {
      if (boneOfTrack[track] == kAbsent) continue;
      Bone& bone = bones[boneOfTrack[track]];
      if (!bone.inLayer[layer]) continue;
      bone.position.Add(clip->tracks[track].position, time, share);
      bone.rotation.Add(clip->tracks[track].rotation, time, share);
      bone.scale.Add(clip->tracks[track].scale, time, share);
    }
  }
}

const std::vector<int>& Skeleton::Bind(const Clip& clip, const AnimatorController& controller) {
  const auto [binding, isNew] = bindings.try_emplace(&clip);
  for (std::size_t i = 0; isNew && i < clip.tracks.size(); ++i) {
    const auto [known, isNewBone] = boneByName.try_emplace(clip.tracks[i].node);
    // An absent object is remembered too, which spares searching the tree for it each frame.
    if (isNewBone) known->second = AddBone(known->first, controller);
    binding->second.push_back(known->second);
  }
  return binding->second;
}

int Skeleton::AddBone(const std::string& name, const AnimatorController& controller) {
  // The root is a bone only if nothing below it has the name.
  Object* object = FindBone(root, name);
  if (!object && root.Name() == name) object = &root;
  if (!object) return kAbsent;
  Bone& bone = bones.emplace_back(Bone{object});
  bone.position.value = bone.position.rest = object->LocalPosition();
  bone.rotation.value = bone.rotation.rest = object->LocalRotation();
  bone.scale.value = bone.scale.rest = object->LocalScale();
  for (const auto& layer : controller.layers) bone.inLayer.push_back(layer.mask.empty() || InMask(*object, layer.mask));
  return static_cast<int>(bones.size()) - 1;
}

bool Skeleton::InMask(const Object& object, const std::vector<std::string>& mask) const {
  // The nearest listed ancestor decides: with "Spine" and "-Arm", a hand below Arm is out, though
  // Arm is below Spine. The climb ends at the root, where no match means out.
  if (std::ranges::count(mask, object.Name()) > 0) return true;
  if (std::ranges::count(mask, "-" + object.Name()) > 0 || &object == &root) return false;
  return InMask(*object.Parent(), mask);
}

}  // namespace df
