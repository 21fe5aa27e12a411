#pragma once

#include "platform/model/clip.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"

/// Sets things up in the current peer to be looked at.
namespace df::Stage {

/// A low, warm sun whose rays run toward that bearing.
Light& AddSun(float yaw);

/// Level snow as far as one can see.
Object& AddGround(float height = 0);

Camera& AddCamera(Vec3 position = {}, float yaw = 0, float pitch = 0);

/// The model's nodes as objects.
Object& AddModel(const std::string& name, Vec3 position = {}, float yaw = 0);

/// Puts the objects below `root` as the clip has them at that time.
void Pose(Object& root, const Clip& clip, float seconds);

/// A box around what is shown below `root`, with skins at rest.
Bounds Measure(const Object& root);

}  // namespace df::Stage
