#pragma once

#include "platform/scene/scene_event.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"

namespace df {

/// Text that the player types, shown literally. One field at a time has the keyboard; Escape, a press elsewhere and (on
/// a single line) Return end the editing. Ctrl+A selects the whole text, which Ctrl+C copies, Ctrl+X cuts, and typing,
/// pasting or erasing replaces.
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
  bool EraseSelected();
  std::pair<std::size_t, std::size_t> Selected() const { return {std::min(anchor, cursor), std::max(anchor, cursor)}; }
  std::size_t Step(int direction) const;
  void Present();
  void PresentSelection();

  std::string text;
  bool multiline = false;
  Ref<Label> label;  // in a mask
  Ref<Object> placeholder;
  Ref<Rect> caret;      // a child of the label
  Ref<Rect> selection;  // likewise, over the selected text
  std::size_t cursor = 0;
  std::size_t anchor = 0;  // the other end of the selection, which is empty where it meets the cursor
  bool editing = false;
};

}  // namespace df
