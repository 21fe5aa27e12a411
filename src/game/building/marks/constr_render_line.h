#pragma once

#include "platform/scene/component.h"

namespace df {

class BoxCollider;
class LineRenderer;

/// The wire between the two sticks of a trip wire: a line to see and a box to trip over. A preview lays it out every
/// fixed step; a placed one once.
class ConstrRenderLine final : public Component {
 public:
  static void Describe(Type<ConstrRenderLine>& type);

  void SetupLineAndCol();

  Ref<Object> tripwire1;
  Ref<Object> tripwire2;
  Ref<LineRenderer> line;
  Ref<BoxCollider> col;
  float lineOffset = 0.15f;
  float colOffset = 0.1172f;
  bool manualSetup = false;
  bool changeLodByDistance = false;
  Ref<Object> lodLessHalf;
  Ref<Object> lodMoreHalf;
  float maxLen = 15;
  bool setted = false;

 private:
  void OnWake() override;
  void OnDestroy() override;
};

}  // namespace df
