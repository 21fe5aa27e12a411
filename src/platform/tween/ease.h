#pragma once

namespace df {

enum class Ease { linear, inQuad, outQuad, inOutQuad, outCubic, inOutSine, outBack };

/// Maps the share of the time that has passed to the share of the way. `outBack` overshoots.
float Eased(Ease ease, float time);

}  // namespace df
