/*
 * Looks up the key of the button above once at the start, then decides at each restyle whether the
 * badge is seen.
 */
#include "platform/ui/key_hint.h"

#include "platform/input/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/painter.h"

namespace df {

REGISTER_COMPONENT(KeyHint);

void KeyHint::Restyle(Painter& painter) const {
  // `button` is null until OnStart; `hasKey` is false until then and is tested first, so this does
  // not run too early.
  const auto works = [this] { return button->Interactable() && (button->back || Controls::KeyWorks(button->action)); };
  // An alpha of zero makes the canvas skip this object and all below it, the label included.
  if (!hasKey || Input::UsingTouch() || !works()) painter.style.alpha = 0;
}

void KeyHint::OnStart() {
  static const std::map<std::string, std::string> kShort{
      {"Return", "Enter"}, {"Mouse Left", "LMB"}, {"Mouse Right", "RMB"}, {"Mouse Middle", "MMB"}};
  button = GetObject().GetInParents<Button>();
  const std::string key = button->back ? "Esc" : Controls::KeyOf(button->action);
  GetObject().GetInTree<Label>()->SetText(kShort.contains(key) ? kShort.at(key) : key);
  Show(hasKey, !key.empty());
  Input::UsingTouchChanged().Add(this, [this] { Repaint(); });
}

}  // namespace df
