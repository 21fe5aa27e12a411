#pragma once

#include "bake/models/figure.h"

namespace df::Modelling {

/// Darkens the corners that nearby faces hide from the sky, by at most `strength`.
void ShadeAmbient(Figure& figure, float strength);

}  // namespace df::Modelling
