#pragma once

#include <string>

#include "platform/audio/wave.h"
#include "platform/core/data_reader.h"

namespace df {

/// Makes one variant of a sound from its recipe in a database's file (see docs/content.md), the same each time. `parts`
/// holds the recipes that "use" may name. A fault in a recipe raises `DataError`.
Wave Synthesise(const DataReader& recipe, const DataReader& parts, std::uint64_t seed);

}  // namespace df
