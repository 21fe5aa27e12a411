/*
 * Styles a control by its state: greyed out when it is not interactable, otherwise lit, with a
 * press taking precedence over hovering.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/painter.h"

namespace df {
namespace {

constexpr float kHoverLight = 0.07f;
constexpr float kPressLight = 0.22f;

}  // namespace

void Selectable::Describe(Type<Selectable>& type) {
  type.Field("interactable", &Selectable::interactable);
  type.Field("greyedAlpha", &Selectable::greyedAlpha);
  type.Field("lights", &Selectable::lights);
}

void Selectable::Restyle(Painter& painter) const {
  if (!interactable) {
    // Multiplies, so with the default 0.4 a control already faded to 0.5 ends at 0.2.
    painter.style.alpha *= greyedAlpha;
  } else if (lights) {
    painter.highlight = pressed ? kPressLight : hovered ? kHoverLight : 0;
  }
}

}  // namespace df
