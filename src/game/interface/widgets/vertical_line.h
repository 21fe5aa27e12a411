#pragma once

#include "platform/scene/component.h"
#include "platform/tween/tween.h"
#include "platform/ui/theme.h"

namespace df {

class Label;
class Layout;
class Rect;

/// The mark beside the chosen one of a column of buttons. Its fill shrinks, it slides over, and the fill grows again.
class VerticalLine final : public Component {
 public:
  static void Describe(Type<VerticalLine>& type);

  void MoveLineTo(int buttonId);

  /// Does again what its chosen button did, so that a screen shown anew opens where the player left it.
  void ShowChosen();

 private:
  void OnEnable() override { StartRoutine(MeasureCor()); }
  Routine MeasureCor();
  Label& TextOf(int buttonId) const;

  Ref<Rect> lineT;  // hangs from the top of the column
  Ref<Rect> fillT;
  Ref<Layout> layout;
  float lineOffset = 0;  // how much higher than a button the line is
  float scaleDuration = 0.06f;
  float moveDuration = 0.12f;
  bool textFade = false;
  UiColor defCol;
  UiColor selectedCol;

  int totalButtons = 0;
  float lineHeight = 0;
  float topOffset = 0;
  float space = 0;
  int curId = 0;
  Tween seq;
  Tween seq2;
};

}  // namespace df
