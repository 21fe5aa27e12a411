/*
 * Edits a line or block of text from keyboard events while the field has the focus. Between
 * BeginEditing and EndEditing, OnTyped turns keys into edits, which go through Insert or Erase to
 * SetText, or into moves, which set the cursor and anchor directly. Present then brings label,
 * caret and selection into line with those members. Cursor and anchor are byte offsets into UTF-8
 * and must not exceed the text's size.
 */
#include "platform/ui/text_field.h"

#include <algorithm>

#include "platform/core/strings.h"
#include "platform/render/window.h"

namespace df {

REGISTER_COMPONENT(TextField);

namespace {

constexpr float kBlinkTime = 0.5f;

// Stays set after editing ends, which does no harm, as EndEditing returns at once on a field that
// isn't editing.
PeerLocal<Ref<TextField>> focused;

// In UTF-8 every byte of a character after its first has the form 10xxxxxx.
bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) == 0x80; }

}  // namespace

void TextField::Describe(Type<TextField>& type) {
  type.Base<Selectable>();
  type.Field("text", &TextField::text);
  type.Field("limit", &TextField::limit);
  type.Field("multiline", &TextField::multiline);
  type.Field("label", &TextField::label);
  type.Field("placeholder", &TextField::placeholder);
  type.Field("caret", &TextField::caret);
  type.Field("selection", &TextField::selection);
  type.Field("onChanged", &TextField::onChanged);
  type.Field("onSubmit", &TextField::onSubmit);
  type.Field("onCancel", &TextField::onCancel);
  type.Operation("BeginEditing", &TextField::BeginEditing);
}

// Typing "X" into "abc" with the cursor at 1 leaves 2 bytes behind it; "aXbc" has 4, so the cursor
// lands at 2, after the "X". If the cut text equals the present one, nothing is redrawn or raised.
void TextField::SetText(std::string_view wanted) {
  const std::string kept(limit > 0 ? FirstCharacters(wanted, limit) : wanted);
  if (kept == text) return;
  // The cursor keeps its distance from the end, which suits typing and filtering alike.
  cursor = kept.size() - std::min(text.size() - cursor, kept.size());
  text = kept;
  while (cursor > 0 && ContinuesCharacter(text[cursor])) --cursor;
  anchor = cursor;
  Present();
  // Handlers get the local copy, which stays intact if one of them sets the text again.
  onChanged(kept);
  changed(kept);
}

void TextField::BeginEditing() {
  if (editing || !Interactable() || !Running()) return;
  // This must come before SetTyping(true) below, because ending the other field switches typing
  // off.
  if (focused) focused->EndEditing();
  focused = this;
  editing = true;
  cursor = anchor = text.size();
  Input::SetTyping(true);
  Input::Typed().Add(this, &TextField::OnTyped);
  Input::FingerChanged().Add(this, [this](const Finger& finger, Finger::Phase phase) {
    if (phase == Finger::Phase::down && !GetRect().ScreenArea().Contains(finger.position)) EndEditing();
  });
  // Present shows the caret again, so it is visible right after a key even if it had just blinked
  // off.
  CallEvery("Blink", kBlinkTime, kBlinkTime,
            [this] { caret->GetObject().SetActive(!caret->GetObject().ActiveSelf()); });
  Present();
}

void TextField::EndEditing() {
  // Clearing the flag first makes a second call, also one from a handler below, do nothing.
  if (!std::exchange(editing, false)) return;
  Input::SetTyping(false);
  Input::Typed().Remove(this);
  Input::FingerChanged().Remove(this);
  CancelCall("Blink");
  Present();
  // A copy is passed, so that a handler may change the field's text meanwhile.
  editingEnded(std::string(text));
}

void TextField::OnPointerClick(const Finger& finger) {
  // Looked up before BeginEditing, which may scroll the label under the finger and puts the cursor
  // at the end.
  const std::size_t near = label->ByteNear(label->GetRect().ToLocal(finger.position));
  BeginEditing();
  cursor = anchor = near;
  Present();
}

void TextField::OnDisable() {
  Selectable::OnDisable();
  EndEditing();
}

// The order of the tests matters: shortcuts come before plain keys, and Backspace and Delete try
// the selection before a single character. What gets to the bottom drops the selection.
void TextField::OnTyped(const WindowEvent& event) {
  const std::string& key = event.key;
  const bool enter = key == "Return" || key == "Keypad Enter";
  const auto [from, to] = Selected();
  if (event.kind == WindowEvent::Kind::text) return Insert(event.text);
  if (event.control && (key == "C" || key == "X") && from != to) {
    Window::SetClipboard(text.substr(from, to - from));
    if (key == "X") EraseSelected();
    return;
  }
  if (event.control && key == "A") {
    anchor = 0;
    cursor = text.size();
    return Present();
  }
  if (event.control && key == "V") return Insert(Window::Clipboard());
  if (enter && multiline) return Insert("\n");
  if ((key == "Backspace" || key == "Delete") && EraseSelected()) return;
  if (key == "Backspace") return Erase(Step(-1), cursor);
  if (key == "Delete") return Erase(cursor, Step(1));
  if ((enter || key == "Escape") && !event.repeat) {
    // Editing ends before the event, so a handler can start it anew without having it closed
    // again.
    EndEditing();
    return enter ? onSubmit(text) : onCancel();
  }
  // A move from a selection starts at its end on that side.
  if (key == "Left" || key == "Right") cursor = from != to ? (key == "Left" ? from : to) : Step(key == "Left" ? -1 : 1);
  if (key == "Home" || key == "End") cursor = key == "Home" ? 0 : text.size();
  if (key == "Up" || key == "Down") {
    // Up is positive y, so this takes the byte nearest to a point one font size above or below the
    // caret.
    cursor = label->ByteNear(label->CaretAt(cursor) + Vec2(0, key == "Up" ? 1 : -1) * label->FontSize());
  }
  anchor = cursor;
  Present();
}

void TextField::Insert(std::string_view typed) {
  EraseSelected();
  std::string added(typed);
  // The byte is unsigned so that those of multi-byte characters, 0x80 and up, aren't taken for
  // control characters.
  std::erase_if(added, [this](unsigned char byte) { return byte < ' ' && !(multiline && byte == '\n'); });
  // Counted after the selection has gone. With a limit of 10 and 8 characters present, a paste of
  // 5 keeps its first 2; left to SetText, the cut would fall on the end of the existing text
  // instead.
  const std::size_t room = std::max(0, limit - static_cast<int>(CharacterCount(text)));
  if (limit > 0) added.resize(FirstCharacters(added, room).size());
  SetText(std::string(text).insert(cursor, added));
}

void TextField::Erase(std::size_t from, std::size_t to) {
  // SetText keeps the distance from the end, so starting at `to` leaves the cursor at `from`:
  // erasing 2 to 4 in "abcdef" keeps 2 bytes behind it and gives 2.
  cursor = to;
  SetText(std::string(text).erase(from, to - from));
}

bool TextField::EraseSelected() {
  const auto [from, to] = Selected();
  if (from == to) return false;
  Erase(from, to);
  return true;
}

// Finds the neighbouring character's offset without moving the cursor. From the end of "aé", 3
// bytes, a step back passes the continuation byte at 2 and gives 1. At either end it stays put.
std::size_t TextField::Step(int direction) const {
  std::size_t at = cursor;
  do {
    if (at == (direction < 0 ? 0 : text.size())) break;
    at += direction;
  } while (ContinuesCharacter(text[at]));
  return at;
}

void TextField::Present() {
  // The label needs the new text before it is asked for caret positions below.
  label->SetText(text);
  if (placeholder) placeholder->SetActive(text.empty());
  caret->GetObject().SetActive(editing);
  PresentSelection();
  Rect& view = label->GetRect();
  if (!editing) return view.SetAnchoredPosition({});

  // Scrolls the label just far enough to keep the caret in view. With a view 200 wide and a caret
  // of 2, reach is 99; a caret at 150 moves the label from 0 to -51.
  const Vec2 at = label->CaretAt(cursor), reach = glm::max(view.Size() - caret->Size(), 0.f) / 2.f;
  caret->SetAnchoredPosition(at);
  Vec2 shift = glm::clamp(view.AnchoredPosition(), -reach - at, reach - at);
  // The index is 1 for a single line, which thus scrolls only sideways, and 0 for several, which
  // scroll only up and down.
  shift[!multiline] = 0;
  // The label never moves right or down from its resting place, so no gap opens before the start
  // of the text.
  view.SetAnchoredPosition({std::min(shift.x, 0.f), std::max(shift.y, 0.f)});
}

// Within a line it spans the selected text; over several, the whole width of those lines.
void TextField::PresentSelection() {
  if (!selection) return;
  const auto [from, to] = Selected();
  selection->GetObject().SetActive(editing && from != to);
  if (!editing || from == to) return;
  const Vec2 first = label->CaretAt(from), last = label->CaretAt(to);
  // The caret's height stands in for that of a line, and CaretAt gives the middle of the line.
  const float lineHeight = caret->Size().y;
  const Area area = label->GetRect().LocalArea();
  const Vec2 min =
      first.y == last.y ? Vec2(first.x, first.y - lineHeight / 2) : Vec2(area.min.x, last.y - lineHeight / 2);
  const Vec2 max =
      first.y == last.y ? Vec2(last.x, first.y + lineHeight / 2) : Vec2(area.max.x, first.y + lineHeight / 2);
  selection->SetSize(max - min);
  selection->SetAnchoredPosition((min + max) / 2.f);
}

}  // namespace df
