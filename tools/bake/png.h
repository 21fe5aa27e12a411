#pragma once

#include <span>
#include <string>

#include "platform/core/color.h"

namespace df {

/// The bytes of a PNG file. Rows run from the top down.
std::string EncodePng(int width, int height, std::span<const ColorBytes> pixels);

}  // namespace df
