#pragma once

#include "platform/core/math.h"

namespace df {

/// The window in interface units: 720 high and at least 1280 wide whatever its pixels, origin at the centre, y up.
/// A window narrower than 16:9 is 1280 wide and higher instead.
namespace Viewport {

Vec2 Size();
float PixelsPerUnit();
Vec2 FromPixels(Vec2 pixels);
Vec2 ToPixels(Vec2 point);

}  // namespace Viewport
}  // namespace df
