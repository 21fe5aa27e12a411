#pragma once

#include "bake/models/figure.h"

namespace df::Modelling {

/// The bytes of a binary glTF file. X is negated on the way, as glTF is right-handed.
std::string EncodeGlb(const Figure& figure);

}  // namespace df::Modelling
