#pragma once

#include "bake/models/figure.h"
#include "bake/models/sources.h"

namespace df::Modelling {

/// How a model's icon is taken.
struct IconSettings {
  Vec2 cells{1};
  /// The camera's pitch, yaw and roll.
  Vec3 view{0};
  Pose pose;
  /// What lies below this height is left out of the frame.
  float above = 0;
};

struct BuiltModel {
  Figure figure;
  IconSettings icon;
};

/// Raises a `DataError` that names the file and the place in it. Props are only drawn in previews.
BuiltModel BuildModel(const ModelName& name, JobFiles& files, bool drawProps = false);

}  // namespace df::Modelling
