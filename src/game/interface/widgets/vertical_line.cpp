/*
 * Moves a mark along a column of buttons. On enabling, MeasureCor waits a frame, reads the sizes
 * from the layout and calls MoveLineTo, which depends on them. curId outlives a disable, so the
 * mark returns to the last choice and ShowChosen can repeat its click.
 */
#include "game/interface/widgets/vertical_line.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"

namespace df {

REGISTER_COMPONENT(VerticalLine);

void VerticalLine::Describe(Type<VerticalLine>& type) {
  type.Field("lineT", &VerticalLine::lineT);
  type.Field("fillT", &VerticalLine::fillT);
  type.Field("layout", &VerticalLine::layout);
  type.Field("lineOffset", &VerticalLine::lineOffset);
  type.Field("scaleDuration", &VerticalLine::scaleDuration);
  type.Field("moveDuration", &VerticalLine::moveDuration);
  type.Field("textFade", &VerticalLine::textFade);
  type.Field("defCol", &VerticalLine::defCol);
  type.Field("selectedCol", &VerticalLine::selectedCol);
  type.Operation("MoveLineTo", &VerticalLine::MoveLineTo);
  type.Operation("ShowChosen", &VerticalLine::ShowChosen);
}

void VerticalLine::MoveLineTo(int buttonId) {
  constexpr float kTintTime = 0.2f;
  // A move may interrupt another, so both tweens are stopped before new ones touch the same fill
  // and text.
  seq.Kill();
  seq2.Kill();
  for (int i = 0; textFade && i < totalButtons; ++i) TextOf(i).SetColor(defCol);

  Object& fill = fillT->GetObject();
  seq = Tweens::Sequence(*this).Append(Tweens::Scale(fill, {0, 1, 1}, scaleDuration));
  // Half the extra height lifts the line so that it overlaps its button equally above and below.
  // With lineOffset 10, topOffset 20, space 5, lineHeight 40 and button 2: 5 - 20 - 90 = -105,
  // which is 5 above the button's top at -110.
  const Vec2 place(lineT->AnchoredPosition().x,
                   lineOffset / 2 - topOffset - (space + lineHeight) * static_cast<float>(buttonId));
  curId = buttonId;
  // Choosing the same button again skips the slide but still shrinks and regrows the fill.
  if (place != lineT->AnchoredPosition()) {
    seq.Append(Tweens::To(*lineT, &Rect::AnchoredPosition, &Rect::SetAnchoredPosition, place, moveDuration));
  }
  seq.Append(Tweens::Scale(fill, Vec3(1), scaleDuration)).AppendCallback([this] {
    if (textFade) seq2 = TextOf(curId).TintTo(selectedCol, kTintTime);
  });
}

void VerticalLine::ShowChosen() {
  const Object& buttons = layout->GetObject();
  // The column may have fewer buttons than when the choice was made.
  if (curId >= buttons.ChildCount()) return;
  if (Button* button = buttons.Child(curId).Peek<Button>()) button->onClick();
}

Routine VerticalLine::MeasureCor() {
  co_await NextFrame();
  const Object& buttons = layout->GetObject();
  totalButtons = buttons.ChildCount();
  // Takes the first button's height for all, so the column needs at least one.
  lineHeight = buttons.Child(0).Get<Rect>()->Height();
  topOffset = layout->padding.top;
  space = layout->spacing.y;
  lineT->SetHeight(lineHeight + lineOffset);
  fillT->GetObject().SetLocalScale(Vec3(1));
  MoveLineTo(curId);
}

Label& VerticalLine::TextOf(int buttonId) const { return *layout->GetObject().Child(buttonId).GetInTree<Label>(); }

}  // namespace df
