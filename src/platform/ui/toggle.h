#pragma once

#include "platform/scene/scene_event.h"
#include "platform/ui/progress.h"
#include "platform/ui/selectable.h"

namespace df {

/// A switch, shown by the `Progress` on its object.
class Toggle final : public Selectable {
 public:
  static void Describe(Type<Toggle>& type);

  bool On() const { return on; }

  /// Raises the events if it changes.
  void SetOn(bool value);

  void OnPointerClick(const Finger&) override;

  Event<bool> changed;
  SceneEvent onChanged;

 private:
  void OnWake() override { Get<Progress>()->SetProgressAtOnce(on); }

  bool on = false;
};

}  // namespace df
