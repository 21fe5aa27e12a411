/*
 * Keeps a content rectangle within its scrollable range. Dragging, the wheel, `SetValue` and
 * changes of size all end in `ScrollTo`, which clamps the distance and places the thumb. A drag
 * starts the `Glide` routine, which measures speed while `held` is true and coasts once
 * `OnEndDrag` clears it.
 */
#include "platform/ui/scroll_view.h"

#include "platform/ui/layout.h"

namespace df {

REGISTER_COMPONENT(ScrollView);

namespace {

constexpr float kUnitsPerNotch = 70;
constexpr float kFriction = 4;       // per second
constexpr float kSlowestGlide = 10;  // units per second
constexpr float kSpeedMemory = 0.06f;

}  // namespace

void ScrollView::Describe(Type<ScrollView>& type) {
  type.Field("content", &ScrollView::content);
  type.Field("thumb", &ScrollView::thumb);
  type.Field("horizontal", &ScrollView::horizontal);
}

float ScrollView::Value() const {
  const float share = InverseLerp(0, Range(), Scrolled());
  return horizontal ? share : 1 - share;
}

void ScrollView::SetValue(float value) {
  // Pending layouts may still change the content's size, and with it `Range`.
  Layout::Settle();
  glide.Stop();
  ScrollTo((horizontal ? value : 1 - value) * Range());
}

void ScrollView::OnBeginDrag(const Finger&) {
  held = true;
  glide.Stop();
  glide = StartRoutine(Glide());
}

void ScrollView::OnDrag(const Finger& finger) {
  ScrollTo(Scrolled() + (horizontal ? -finger.delta.x : finger.delta.y));
}

bool ScrollView::OnScroll(float notches) {
  ScrollTo(Scrolled() - notches * kUnitsPerNotch);
  return Range() > 0;
}

void ScrollView::OnWake() {
  for (Rect* rect : {&GetRect(), content.Get()}) rect->resized.Add(this, [this] { ScrollTo(Scrolled()); });
  ScrollTo(0);
}

// `!horizontal` picks the axis: 0 is x, 1 is y. Content that fits gives 0.
float ScrollView::Range() const { return std::max(0.f, (content->Size() - GetRect().Size())[!horizontal]); }

float ScrollView::Scrolled() const {
  return horizontal ? -content->AnchoredPosition().x : content->AnchoredPosition().y;
}

void ScrollView::ScrollTo(float distance) {
  const int axis = !horizontal;
  Vec2 position = content->AnchoredPosition();
  position[axis] = std::clamp(distance, 0.f, Range()) * (horizontal ? -1.f : 1.f);
  content->SetAnchoredPosition(position);
  if (!thumb) return;
  thumb->GetObject().SetActive(Range() > 1);
  // A view of 200 over content of 800 gives a length of 0.25; at the top `Value` is 1, so the
  // thumb spans the anchors 0.75 to 1.
  const float length = std::clamp(GetRect().Size()[axis] / std::max(content->Size()[axis], 1.f), 0.08f, 1.f);
  Vec2 min = thumb->AnchorMin(), max = thumb->AnchorMax();
  min[axis] = Value() * (1 - length);
  max[axis] = min[axis] + length;
  thumb->SetAnchors(min, max);
}

Routine ScrollView::Glide() {
  float speed = 0;
  for (float before = Scrolled(); held; before = Scrolled()) {
    co_await NextFrame();
    // Smoothed, so that one uneven frame does not decide the glide; a frame of zero length is
    // skipped, as it would divide by zero.
    if (Clock::Delta() > 0) speed = Lerp(speed, (Scrolled() - before) / Clock::Delta(), Clock::Delta() / kSpeedMemory);
  }
  while (std::abs(speed) > kSlowestGlide) {
    ScrollTo(Scrolled() + speed * Clock::Delta());
    // Exponential decay slows alike at any frame rate: from 1000 units per second it takes about
    // 1.15 seconds to reach 10.
    speed *= std::exp(-kFriction * Clock::Delta());
    co_await NextFrame();
  }
}

}  // namespace df
