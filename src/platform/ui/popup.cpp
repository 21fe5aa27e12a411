/*
 * Runs a popup through its one showing: `Fetch` makes a hidden copy, `Show` opens it or lets it
 * wait in the queue, and `Hide` destroys it and opens the next in line. A button's answer and the
 * timer both end in `Hide`. Popups that are not queued bypass the queue and may appear over
 * others.
 */
#include "platform/ui/popup.h"

#include "platform/core/content.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas.h"

namespace df {

REGISTER_COMPONENT(Popup);

namespace {

constexpr float kFadeTime = 0.15f;

/// The first is the one shown.
PeerLocal<std::deque<Ref<Popup>>> queue;

}  // namespace

void Popup::Describe(Type<Popup>& type) {
  type.Field("labels", &Popup::labels);
  type.Field("buttons", &Popup::buttons);
  type.Field("queued", &Popup::queued);
  type.Field("hideAfter", &Popup::hideAfter);
  type.Field("onHide", &Popup::onHide);
  type.Operation("Hide", &Popup::Hide);
}

Ref<Popup> Popup::Fetch(const std::string& name) {
  if (!Content::Exists("templates/popups/" + name + ".json")) return nullptr;
  Object& object = Template("popups/" + name).Instantiate(&Canvas::Top());
  // Stays inactive until `Show`, which ignores a popup that is already active.
  object.SetActive(false);
  object.SetName(name);
  return object.Get<Popup>();
}

bool Popup::IsVisible(std::string_view name) {
  return std::ranges::any_of(Canvas::Top().Children(),
                             [&](const auto& top) { return top->Active() && top->Name() == name; });
}

Popup& Popup::SetLabels(const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < std::min(texts.size(), labels.size()); ++i) {
    if (texts[i].empty()) continue;
    labels[i]->SetText(texts[i]);
    labels[i]->GetObject().SetActive(true);
  }
  return *this;
}

Popup& Popup::SetCallbacks(std::vector<std::function<void()>> calls) {
  callbacks = std::move(calls);
  return *this;
}

void Popup::Show() {
  // Does nothing for a popup that is closed, on view or already waiting.
  if (gone || GetObject().Active() || std::ranges::count(*queue, Ref(this))) return;
  // Entries whose popup has been destroyed go first. One left at the front would make the size 2
  // and keep the new popup waiting.
  std::erase_if(*queue, std::logical_not());
  if (queued) queue->emplace_back(this);
  if (!queued || queue->size() == 1) Appear();
}

void Popup::Hide() {
  // Lets a second call pass without effect, such as the timer's after a button.
  if (std::exchange(gone, true)) return;
  GetObject().SetActive(false);
  GetObject().Destroy();
  onHide();
  hidden();
  // Comes last, so that listeners hear of this popup's end before the next one appears.
  Leave();
}

void Popup::OnWake() {
  for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->clicked.Add(this, [this, i] { Answer(i); });
}

void Popup::Appear() {
  GetObject().SetSiblingIndex(GetObject().Parent()->ChildCount() - 1);
  GetObject().SetActive(true);
  if (Group* group = GetObject().Peek<Group>()) {
    group->SetAlpha(0.01f);
    group->FadeTo(1, kFadeTime);
  }
  // Counts from the moment it appears, not from when it was queued.
  if (hideAfter > 0) CallAfter("Hide", hideAfter, &Popup::Hide);
}

void Popup::Leave() {
  // Noted before the removal, since the next one may appear only if the shown one leaves, not if a
  // waiting one is hidden.
  const bool wasFirst = !queue->empty() && queue->front() == this;
  std::erase_if(*queue, [this](const Ref<Popup>& popup) { return !popup || popup == this; });
  if (wasFirst && !queue->empty()) queue->front()->Appear();
}

void Popup::Answer(std::size_t button) {
  // Closing comes first, so a callback that shows another queued popup finds this one gone from
  // the queue.
  Hide();
  if (button < callbacks.size() && callbacks[button]) callbacks[button]();
}

}  // namespace df
