#pragma once

#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/core/math.h"

namespace df {

/// The game's named actions and axes. Widgets on the screen work them, and so do the keys and the captured mouse that
/// "interface/bindings.json" gives them, but only while such a widget is shown. A key with several actions works the
/// first of them that is shown.
namespace Controls {

// Each is the same for every reader throughout a frame, and even the shortest tap is held for one.

bool Down(std::string_view action);
bool Held(std::string_view action);
bool Up(std::string_view action);

/// A finger was lifted on the button, or its key pressed. Hiding a held button gives `Up` without a click.
bool Clicked(std::string_view action);

/// A stick's lean, at most 1 long; or a pad's movement in this frame times its sensitivity, which as a look is degrees.
Vec2 Axis(std::string_view axis);

/// The first key of an action, or nothing.
std::string KeyOf(std::string_view action);

/// Whether that first key works the action now: it is shown, and no action shown before it in the file has the key.
bool KeyWorks(std::string_view action);

// For the widgets.

void CountShown(std::string_view name, int change);
void Press(std::string_view action);
void Release(std::string_view action);
void Click(std::string_view action);
void SetLean(std::string_view axis, Vec2 lean);
void AddMovement(std::string_view axis, Vec2 units);
void SetSensitivity(std::string_view axis, float sensitivity);

/// A key took hold of the action (true), or let it go.
Event<bool>& KeyChanged(std::string_view action);

}  // namespace Controls
}  // namespace df
