#pragma once

#include "bake/models/built_model.h"
#include "bake/pictures/rasteriser.h"

namespace df::Modelling {

/// The model on a transparent ground, with a faint rim so that dark things show on dark panels.
Picture DrawIcon(const BuiltModel& model);

}  // namespace df::Modelling
