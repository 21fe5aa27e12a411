/*
 * Each frame, after the updates, clamps the map's scale, then its position to limits that depend
 * on that scale, and then sizes and places the names. The share t of the way between the two
 * scales drives both the limits and the size of the names. The names come last because their
 * places are measured on screen, where the map's scale and position already count.
 */
#include "game/interface/map/map_constrains.h"

#include "platform/ui/rect.h"

namespace df {

REGISTER_COMPONENT(MapConstrains);

void MapConstrains::Describe(Type<MapConstrains>& type) {
  using Self = MapConstrains;
  type.Field("horizontal", &Self::horizontal);
  type.Field("vertical", &Self::vertical);
  type.Field("horizontalPixelMin_minScale", &Self::horizontalPixelMin_minScale);
  type.Field("horizontalPixelMax_minScale", &Self::horizontalPixelMax_minScale);
  type.Field("verticalPixelMin_minScale", &Self::verticalPixelMin_minScale);
  type.Field("verticalPixelMax_minScale", &Self::verticalPixelMax_minScale);
  type.Field("horizontalPixelMin_maxScale", &Self::horizontalPixelMin_maxScale);
  type.Field("horizontalPixelMax_maxScale", &Self::horizontalPixelMax_maxScale);
  type.Field("verticalPixelMin_maxScale", &Self::verticalPixelMin_maxScale);
  type.Field("verticalPixelMax_maxScale", &Self::verticalPixelMax_maxScale);
  type.Field("minScale", &Self::minScale);
  type.Field("maxScale", &Self::maxScale);
  type.Field("labelsObjects", &Self::labelsObjects);
  type.Field("minZoomLabelsScale", &Self::minZoomLabelsScale);
  type.Field("maxZoomLabelsScale", &Self::maxZoomLabelsScale);
  type.Field("debugScale", &Self::debugScale);
  type.Field("labelsMargin", &Self::labelsMargin);
  type.Operation("SetEditorLabelsScale", &Self::SetEditorLabelsScale);
}

// Each end is blended by itself: a least of -100 at the smallest scale and -300 at the largest
// gives -200 at t = 0.5.
Vec2 MapConstrains::HorizontalRange(float t) const {
  return Lerp(Vec2(horizontalPixelMin_minScale, horizontalPixelMax_minScale),
              Vec2(horizontalPixelMin_maxScale, horizontalPixelMax_maxScale), t);
}

Vec2 MapConstrains::VerticalRange(float t) const {
  return Lerp(Vec2(verticalPixelMin_minScale, verticalPixelMax_minScale),
              Vec2(verticalPixelMin_maxScale, verticalPixelMax_maxScale), t);
}

Rect& MapConstrains::CachedRectTransform() {
  // The exchange returns the old flag, so the lookup happens on the first call only.
  if (!std::exchange(cachedRectTransformSet, true)) cachedRectTransform = Get<Rect>();
  return *cachedRectTransform;
}

void MapConstrains::LateUpdate() {
  Rect& rect = CachedRectTransform();
  // Only the x scale is read, and it is written back to all three axes, which keeps the map's
  // proportions.
  const float scale = std::clamp(GetObject().LocalScale().x, minScale, maxScale);
  // With limits of 0.2 and 1, a scale of 0.6 gives t = 0.5, and names that go from 1 to 0.5 get
  // 0.75. The two limits must differ.
  const float t = Clamp01((scale - minScale) / (maxScale - minScale));
  const auto within = [](float value, Vec2 range) { return std::clamp(value, range.x, range.y); };

  Vec2 position = rect.AnchoredPosition();
  if (horizontal) position.x = within(position.x, HorizontalRange(t));
  if (vertical) position.y = within(position.y, VerticalRange(t));
  GetObject().SetLocalScale(Vec3(scale));
  rect.SetAnchoredPosition(position);
  ScaleLabels(Lerp(minZoomLabelsScale, maxZoomLabelsScale, t));
  KeepLabelsInFrame();
}

void MapConstrains::ScaleLabels(float scale) const {
  for (const Ref<Object>& label : labelsObjects) label->SetLocalScale(Vec3(scale));
}

void MapConstrains::KeepLabelsInFrame() {
  const Rect* frameRect = GetObject().Parent() ? GetObject().Parent()->Peek<Rect>() : nullptr;
  if (!frameRect) return;
  const Area shown = frameRect->ScreenArea();
  const Area frame = Insets{labelsMargin, labelsMargin, labelsMargin, labelsMargin}.Inside(shown);
  // The resting places are taken once, before any name has been shifted. They are matched by
  // index, so labelsObjects must keep its order and length from then on.
  if (labelsAt.empty()) {
    for (const Ref<Object>& label : labelsObjects) labelsAt.push_back(label->Get<Rect>()->AnchoredPosition());
  }
  for (std::size_t i = 0; i < labelsObjects.size(); ++i) {
    Rect& rect = *labelsObjects[i]->Get<Rect>();
    // Each name goes home before it is measured. Otherwise last frame's shift would count as its
    // place, and it would not return when the map moves back.
    rect.SetAnchoredPosition(labelsAt[i]);
    const Area area = rect.ScreenArea();
    // A name wholly out of view stays there; one the edge would cut is shown whole, just inside it.
    if (area.Within(shown).Empty() || frame.Empty()) continue;
    // A name that starts at x = -4 in a frame that starts at 6 is shifted by 10; one already
    // inside gets zero.
    const Vec2 shift = glm::max(frame.min - area.min, Vec2(0)) + glm::min(frame.max - area.max, Vec2(0));
    if (shift == Vec2(0)) continue;
    const Rect* places = labelsObjects[i]->Parent()->Peek<Rect>();
    if (!places) continue;
    // The shift is in screen units. Converting two points and subtracting them turns it into the
    // parent's units and cancels the parent's own offset.
    rect.SetAnchoredPosition(labelsAt[i] + places->ToLocal(area.Center() + shift) - places->ToLocal(area.Center()));
  }
}

}  // namespace df
