/*
 * Collects the grid's labels once at the start, row by row, and writes their names. Each update
 * then gives them all one font size, taken from the map's x scale.
 */
#include "game/interface/map/map_labels_scale.h"

#include "platform/ui/label.h"

namespace df {

REGISTER_COMPONENT(MapLabelsScale);

void MapLabelsScale::Describe(Type<MapLabelsScale>& type) {
  type.Field("map", &MapLabelsScale::map);
  type.Field("minSize", &MapLabelsScale::minSize);
  type.Field("maxSize", &MapLabelsScale::maxSize);
  type.Field("minMapScale", &MapLabelsScale::minMapScale);
  type.Field("MaxMapScale", &MapLabelsScale::MaxMapScale);
}

void MapLabelsScale::OnStart() {
  constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int row = 0; row < GetObject().ChildCount(); ++row) {
    const Object& cells = GetObject().Child(row);
    for (int column = 0; column < cells.ChildCount(); ++column) {
      labels.push_back(cells.Child(column).GetInTree<Label>());
      // The third cell of the second row becomes "C2". A 27th column would make at() throw.
      labels.back()->SetText(fmt::format("{}{}", kLetters.at(column), row + 1));
    }
  }
}

void MapLabelsScale::Update() {
  // With the default limits, a map scale of 0.765 gives the size halfway between minSize and
  // maxSize; scales beyond them stay at the nearer end.
  const float curSize =
      Lerp(minSize, maxSize, Clamp01((map->LocalScale().x - minMapScale) / (MaxMapScale - minMapScale)));
  for (const Ref<Label>& label : labels) label->SetFontSize(curSize);
}

}  // namespace df
