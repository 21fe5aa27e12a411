#include "game/interface/map/map_constrains.h"

#include "platform/ui/rect.h"

namespace df {

REGISTER_COMPONENT(MapConstrains);

void MapConstrains::Describe(Type<MapConstrains>& type) {
  using Self = MapConstrains;
  type.Field("horizontal", &Self::horizontal);
  type.Field("vertical", &Self::vertical);
  type.Field("horizontalPixel_minScale", &Self::horizontalPixel_minScale);
  type.Field("horizontalPixel_maxScale", &Self::horizontalPixel_maxScale);
  type.Field("verticalPixel_minScale", &Self::verticalPixel_minScale);
  type.Field("verticalPixel_maxScale", &Self::verticalPixel_maxScale);
  type.Field("minScale", &Self::minScale);
  type.Field("maxScale", &Self::maxScale);
  type.Field("labelsObjects", &Self::labelsObjects);
  type.Field("minZoomLabelsScale", &Self::minZoomLabelsScale);
  type.Field("maxZoomLabelsScale", &Self::maxZoomLabelsScale);
  type.Field("debugScale", &Self::debugScale);
  type.Operation("SetEditorLabelsScale", &Self::SetEditorLabelsScale);
}

void MapConstrains::LateUpdate() {
  Rect& rect = *Get<Rect>();
  const float scale = std::clamp(GetObject().LocalScale().x, minScale, maxScale);
  const float t = Clamp01((scale - minScale) / (maxScale - minScale));
  const auto within = [](float value, Vec2 range) { return std::clamp(value, range.x, range.y); };

  Vec2 position = rect.AnchoredPosition();
  if (horizontal) position.x = within(position.x, Lerp(horizontalPixel_minScale, horizontalPixel_maxScale, t));
  if (vertical) position.y = within(position.y, Lerp(verticalPixel_minScale, verticalPixel_maxScale, t));
  GetObject().SetLocalScale(Vec3(scale));
  rect.SetAnchoredPosition(position);
  ScaleLabels(Lerp(minZoomLabelsScale, maxZoomLabelsScale, t));
}

void MapConstrains::ScaleLabels(float scale) const {
  for (const Ref<Object>& label : labelsObjects) label->SetLocalScale(Vec3(scale));
}

}  // namespace df
