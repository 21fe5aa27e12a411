#pragma once

#include <vector>

#include "platform/animation/animator.h"
#include "platform/physics/primitive.h"

namespace df {

/// The inside of this folder: advances a peer's running animators each frame, and decides when those that pose on
/// demand do.
class AnimationLoop {
 public:
  static AnimationLoop& Current();

  AnimationLoop();

  void Add(Animator& animator);
  void Remove(const Animator& animator);

 private:
  void Update();
  void FindViewpoints();
  void PoseInReach(const Primitive& shape, LayerMask layers) const;
  int FramesBetweenPoses(const Animator& animator) const;

  std::vector<Animator*> animators;  // null where one has left
  std::vector<Vec3> viewpoints;
  LayerMask hitLayers;  // of all that have ever run
};

}  // namespace df
