/*
 * One share, `openness`, sets the panel's place, its activity and the shade's alpha together in
 * SetOpenness, while calls and swipes both go through Slide, which animates that share.
 */
#include "platform/ui/drawer.h"

#include "platform/input/viewport.h"

namespace df {

REGISTER_COMPONENT(Drawer);

namespace {

constexpr float kEdgeWidth = 60;
constexpr float kSwipeLength = 80;
constexpr float kSlideTime = 0.25f;

/// The way along x in which the panel comes in.
float Inward(const Rect& panel) { return panel.AnchorMin().x < 0.5f ? 1 : -1; }

}  // namespace

void Drawer::Describe(Type<Drawer>& type) {
  type.Field("panel", &Drawer::panel);
  type.Field("shade", &Drawer::shade);
  type.Operation("Open", &Drawer::Open);
  type.Operation("Close", &Drawer::Close);
  type.Operation("Toggle", &Drawer::Toggle);
}

void Drawer::OnEnable() {
  Input::FingerChanged().Add(this, &Drawer::OnFinger);
  Tweens::Kill(*this);
  open = false;
  SetOpenness(0);
}

void Drawer::OnDisable() { Input::FingerChanged().Remove(this); }

void Drawer::OnFinger(const Finger& finger, Finger::Phase phase) {
  if (!swipeEnabled || phase != Finger::Phase::move) return;
  const Vec2 way = (finger.position - finger.start) * Inward(*panel);
  // A swipe counts once it is 80 long and no steeper than 45 degrees; the moves that follow change
  // nothing, as Slide ignores a state that already holds.
  if (std::abs(way.x) < std::max(kSwipeLength, std::abs(way.y))) return;
  // Positions count from the screen's middle: at a width of 1280, a swipe opens a left panel only
  // if it began left of -580.
  const bool fromEdge = finger.start.x * Inward(*panel) < kEdgeWidth - Viewport::Size().x / 2;
  if (way.x < 0 || fromEdge) Slide(way.x > 0);
}

void Drawer::Slide(bool in) {
  if (std::exchange(open, in) == in) return;
  Tweens::Kill(*this);
  Tweens::To(*this, &Drawer::Openness, &Drawer::SetOpenness, in ? 1.f : 0.f, kSlideTime);
}

void Drawer::SetOpenness(float share) {
  openness = share;
  // At a share of 0.25, a left panel 300 wide stands at -225 and a right one at 225.
  panel->SetAnchoredPosition({(share - 1) * panel->Width() * Inward(*panel), 0});
  panel->GetObject().SetActive(share > 0);
  shade->SetAlpha(share);
}

}  // namespace df
