#pragma once

#include <functional>

#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace df {

/// A window over everything else, made from "templates/popups/<name>.json" for one showing. Any of its `buttons` closes
/// it. The template's root is inactive.
///
///     Popup::Fetch("QuestionPopup")->SetLabels({title, question}).SetCallbacks({[this] { Confirm(); }}).Show();
class Popup final : public Component {
 public:
  static void Describe(Type<Popup>& type);

  /// A new, hidden copy; none when there is no such template.
  static Ref<Popup> Fetch(const std::string& name);
  static bool IsVisible(std::string_view name);

  /// By position. An empty or missing text leaves the label as it was written, which may be hidden.
  Popup& SetLabels(const std::vector<std::string>& texts);
  Popup& SetCallbacks(std::vector<std::function<void()>> calls);

  /// One that is `queued` waits until those queued before it have gone.
  void Show();

  /// Destroys it, shown or not.
  void Hide();

  Event<> hidden;

 private:
  void OnWake() override;
  void Appear();
  void Leave();
  void Answer(std::size_t button);

  std::vector<Ref<Label>> labels;
  std::vector<Ref<Button>> buttons;
  bool queued = false;
  float hideAfter = 0;  // seconds; 0 for never
  SceneEvent onHide;
  std::vector<std::function<void()>> callbacks;
  bool gone = false;
};

}  // namespace df
