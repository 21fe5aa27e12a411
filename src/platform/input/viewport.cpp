/*
 * Converts between window pixels and units measured from the window's centre, with one scale for
 * both axes.
 */
#include "platform/input/viewport.h"

#include "platform/render/window.h"

namespace df {
namespace {

const Vec2 kSmallest{1280, 720};

// At least 1 by 1, so that an empty window never leads to a division by zero.
Vec2 Pixels() { return glm::max(Window::Size(), IVec2(1)); }

}  // namespace

Vec2 Viewport::Size() { return Pixels() / PixelsPerUnit(); }
// The tighter side decides: 1920 by 1080 gives 1.5, and 1280 by 1024 gives 1, hence a height of
// 1024 units.
float Viewport::PixelsPerUnit() { return std::min(Pixels().x / kSmallest.x, Pixels().y / kSmallest.y); }
Vec2 Viewport::FromPixels(Vec2 pixels) { return (pixels - Pixels() / 2.f) / PixelsPerUnit(); }
Vec2 Viewport::ToPixels(Vec2 point) { return point * PixelsPerUnit() + Pixels() / 2.f; }

}  // namespace df
