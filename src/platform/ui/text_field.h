#pragma once

#include "platform/scene/scene_event.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"

namespace df {

/// Text that the player types, shown literally. One field at a time has the keyboard; Escape, a press elsewhere and (on
/// a single line) Return end the editing.
class TextField final : public Selectable {
 public:
  static void Describe(Type<TextField>& type);

  const std::string& Text() const { return text; }

  /// Cuts it to the limit, and raises `changed` if it then differs.
  void SetText(std::string_view wanted);

  void BeginEditing();
  void EndEditing();

  void OnPointerClick(const Finger& finger) override;

  Event<const std::string&> changed;
  Event<const std::string&> editingEnded;
  SceneEvent onChanged;
  SceneEvent onSubmit;  ///< Return on a single line, after the editing has ended
  SceneEvent onCancel;  ///< Escape, likewise
  int limit = 0;        ///< characters; 0 for any number

 private:
  void OnWake() override { Present(); }
  void OnDisable() override;
  void OnTyped(const WindowEvent& event);
  void Insert(std::string_view typed);
  void Erase(std::size_t from, std::size_t to);
  std::size_t Step(int direction) const;
  void Present();

  std::string text;
  bool multiline = false;
  Ref<Label> label;  // in a mask
  Ref<Object> placeholder;
  Ref<Rect> caret;  // a child of the label
  std::size_t cursor = 0;
  bool editing = false;
};

}  // namespace df
