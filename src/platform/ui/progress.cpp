/*
 * Brings a share to the parts that show it, either by a tween or at once. Both ways end in
 * `Present`, which keeps `shown` in step with the parts, so a new tween starts from what is
 * visible.
 */
#include "platform/ui/progress.h"

#include "platform/localization/localization.h"

namespace df {

REGISTER_COMPONENT(Progress);

void Progress::Describe(Type<Progress>& type) {
  type.Field("duration", &Progress::duration);
  type.Field("min", &Progress::min);
  type.Field("max", &Progress::max);
  type.Field("progress", &Progress::shown);
  type.Field("ease", &Progress::ease);
  type.Field("fill", &Progress::fill);
  type.Field("fade", &Progress::fade);
  type.Field("knob", &Progress::knob);
  type.Field("label", &Progress::label);
  type.Field("format", &Progress::format);
}

void Progress::SetProgress(float share) {
  if (duration <= 0 || !Running()) return SetProgressAtOnce(share);
  // Stops the earlier tween, or two would write different shares.
  Tweens::Kill(*this);
  target = Clamp01(share);
  Tweens::To(*this, &Progress::Shown, &Progress::Present, Clamp01(share), duration).SetEase(ease);
}

void Progress::SetProgressAtOnce(float share) {
  Tweens::Kill(*this);
  Present(Clamp01(share));
  target = shown;
}

void Progress::Present(float share) {
  shown = share;
  if (fill) fill->SetFillAmount(share);
  if (fade) fade->SetAlpha(share);
  // Both anchors get the same x, so the knob keeps its width; its vertical anchors stay.
  if (knob) knob->SetAnchors({share, knob->AnchorMin().y}, {share, knob->AnchorMax().y});
  // With a range of 0 to 200, a share of 0.25 reads 50.
  if (label) label->SetText(Localization::Format(format, RoundToInt(Lerp(min, max, share))));
}

}  // namespace df
