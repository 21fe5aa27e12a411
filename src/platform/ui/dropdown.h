#pragma once

#include "platform/scene/scene_event.h"
#include "platform/scene/template.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"

namespace df {

/// One choice out of a list that opens over everything else. An option that is a text key shows as its text.
class Dropdown final : public Selectable {
 public:
  static void Describe(Type<Dropdown>& type);

  const std::vector<std::string>& Options() const { return options; }
  void SetOptions(std::vector<std::string> names);

  int Value() const { return value; }

  /// Raises the events if it changes.
  void SetValue(int index);
  void SetValueQuietly(int index);

  /// The open list, an object named "Dropdown List" that is destroyed when it closes; its rows are "Option0" and so on.
  Ref<Object> List() const { return list; }
  void Open();
  void Close();

  void OnPointerClick(const Finger&) override;

  Event<int> changed;
  SceneEvent onChanged;

 private:
  void OnWake() override { SetValueQuietly(value); }
  void OnDisable() override;
  void AddRow(Object& rows, int index);

  std::vector<std::string> options;
  int value = 0;
  Ref<Label> caption;
  Template listTemplate;
  Template rowTemplate;
  Ref<Object> list;
};

}  // namespace df
