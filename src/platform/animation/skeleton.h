#pragma once

#include <unordered_map>
#include <vector>

#include "platform/animation/state_machine.h"
#include "platform/scene/object.h"

namespace df {

/// The inside of this folder: the objects that one animator's clips move. Each is looked up when a clip first names
/// it, and the local pose that it has then is its rest pose.
class Skeleton {
 public:
  explicit Skeleton(Object& root) : root(root) {}

  /// Samples and mixes the layers, and moves the bones.
  void Pose(const StateMachine& machine);

  /// Looks afresh for the objects that were missing or are gone.
  void Rebind();

  void Forget(const Clip* clip) { bindings.erase(clip); }

 private:
  /// One of a bone's position, rotation and scale.
  template <class T>
  struct Channel {
    void Add(const Keyframes<T>& keys, float time, float share);
    void FinishLayer(float layerWeight, bool additive);

    T rest{};
    T value{};
    T sum{};
    float weight = 0;
    bool driven = false;  // by any clip so far; the others are left to the game
  };

  struct Bone {
    Ref<Object> object;
    std::vector<bool> inLayer;
    Channel<Vec3> position;
    Channel<Quat> rotation;
    Channel<Vec3> scale;
  };

  static constexpr int kAbsent = -1;

  void AddRun(const StateMachine& machine, int layer, const StateMachine::Run& run);
  const std::vector<int>& Bind(const Clip& clip, const AnimatorController& controller);
  int AddBone(const std::string& name, const AnimatorController& controller);
  bool InMask(const Object& object, const std::vector<std::string>& mask) const;

  Object& root;
  std::vector<Bone> bones;
  std::unordered_map<std::string, int> boneByName;
  std::unordered_map<const Clip*, std::vector<int>> bindings;  // the bone of each track
};

}  // namespace df
