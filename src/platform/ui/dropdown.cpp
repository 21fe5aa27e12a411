/*
 * Keeps an index into a list of names and shows the chosen name in a caption. A click builds the
 * list from two templates under the top canvas, and Close destroys it, so `list` is set only while
 * it is open. Choosing a row closes the list and then goes through SetValue, which alone raises
 * the events.
 */
#include "platform/ui/dropdown.h"

#include "platform/input/viewport.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"

namespace df {

REGISTER_COMPONENT(Dropdown);

namespace {

constexpr float kGap = 6;

}  // namespace

void Dropdown::Describe(Type<Dropdown>& type) {
  type.Base<Selectable>();
  type.Field("options", &Dropdown::options);
  type.Field("value", &Dropdown::value);
  type.Field("caption", &Dropdown::caption);
  type.Field("list", &Dropdown::listTemplate);
  type.Field("row", &Dropdown::rowTemplate);
  type.Field("onChanged", &Dropdown::onChanged);
}

void Dropdown::SetOptions(std::vector<std::string> names) {
  // The rows hold indices into the old options, so the list goes before these change.
  Close();
  options = std::move(names);
  SetValueQuietly(value);
}

void Dropdown::SetValue(int index) {
  const int before = value;
  SetValueQuietly(index);
  // Compared after clamping: with three options and value 2, SetValue(7) raises nothing.
  if (value == before) return;
  onChanged(value);
  changed(value);
}

void Dropdown::SetValueQuietly(int index) {
  // Without options the index is kept as given, and SetOptions clamps it once there are names.
  value = options.empty() ? index : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
  caption->SetKey(options.empty() ? "" : options[value]);
}

void Dropdown::Open() {
  if (list) return;
  list = listTemplate.Instantiate(&Canvas::Top());
  list->Get<Button>()->clicked.Add(this, &Dropdown::Close);
  ScrollView& view = *list->GetInTree<ScrollView>();
  for (int i = 0; i < std::ssize(options); ++i) AddRow(view.Content(), i);
  // The content's height is read below, so the new rows must be arranged first.
  Layout::Settle();

  const Area field = GetRect().ScreenArea();
  // One gap parts the panel from the field and one from the screen's edge. At a height of 720
  // `edge` is 348: a field from -200 to -160 has 148 below and 508 above, so a list of 300 opens
  // upward.
  const float edge = Viewport::Size().y / 2 - 2 * kGap, wanted = view.Content().Get<Rect>()->Height();
  const float below = field.min.y + edge, above = edge - field.max.y;
  const bool downward = wanted <= below || below >= above;
  Rect& panel = view.GetRect();
  panel.SetPivot({0.5f, downward ? 1 : 0});
  panel.SetSize({field.Size().x, std::min(wanted, downward ? below : above)});
  panel.SetAnchoredPosition({field.Center().x, downward ? field.min.y - kGap : field.max.y + kGap});
  // With five options, value 1 gives 0.75; the first gives 1 and the last 0.
  view.SetValue(1 - InverseLerp(0, static_cast<float>(options.size()) - 1, static_cast<float>(value)));
}

void Dropdown::Close() {
  if (list) std::exchange(list, nullptr)->Destroy();
}

void Dropdown::OnPointerClick(const Finger&) {
  if (Interactable()) Open();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Close();
}

void Dropdown::AddRow(Object& rows, int index) {
  Object& row = rowTemplate.Instantiate(&rows);
  row.SetName(fmt::format("Option{}", index));
  row.GetInTree<Label>()->SetKey(options[index]);
  row.Find("Mark")->SetActive(index == value);
  row.Get<Button>()->clicked.Add(this, [this, index] {
    Close();
    SetValue(index);
  });
}

}  // namespace df
