#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace df {

class Label;

/// Names the cells of the map's grid "A1", "B1" and so on, and sizes those names by the zoom. Its object's children are
/// the rows from the top, and theirs the cells from the left: 26 at most.
class MapLabelsScale final : public Component {
 public:
  static void Describe(Type<MapLabelsScale>& type);

 private:
  void OnStart() override;
  void Update() override;

  std::vector<Ref<Label>> labels;
  Ref<Object> map;
  float minSize = 0;  // at the smallest scale of the map
  float maxSize = 0;
  float minMapScale = 0.23f;
  float MaxMapScale = 1.3f;
};

}  // namespace df
