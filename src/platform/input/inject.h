#pragma once

#include <cstdint>
#include <string>

#include "platform/render/window_event.h"

namespace df {

/// Input for tours and tests. It arrives with the next frame by the same road as a player's; places are `Viewport`
/// units.
namespace Inject {

void FingerDown(std::int64_t finger, Vec2 point);
void FingerMove(std::int64_t finger, Vec2 point);
void FingerUp(std::int64_t finger, Vec2 point);
void KeyDown(std::string key, bool control = false);
void KeyUp(std::string key);
void Text(std::string text);
void MouseDown(MouseButton button, Vec2 point = {});
void MouseUp(MouseButton button, Vec2 point = {});
void MouseMove(Vec2 point, Vec2 counts = {});

}  // namespace Inject
}  // namespace df
