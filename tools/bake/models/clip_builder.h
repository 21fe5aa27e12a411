#pragma once

#include "bake/models/posing.h"

namespace df::Modelling {

/// Samples the "clips" of a file.
std::vector<Clip> BuildClips(const Figure& figure, const Poser& poser, const Fields& file);

}  // namespace df::Modelling
