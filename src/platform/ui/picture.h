#pragma once

#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"

namespace df {

/// Fills its rectangle with a sprite tinted by its colour or, without one, with a shape of that colour. A radius of
/// half the size or more makes a circle or a pill; a clear colour with an outline makes a frame or a ring.
class Picture final : public Graphic {
 public:
  /// How a shape shows part of itself: from the left, from the bottom, or clockwise from the top.
  enum class Fill { horizontal, vertical, radial };

  /// The way in which a shape's colour turns into `fadeColor`. A vignette is clear until `outline` from the edge.
  enum class Fade { none, right, down, vignette };

  static void Describe(Type<Picture>& type);

  const Sprite& GetSprite() const { return sprite; }
  void SetSprite(const Sprite& value) { Show(sprite, value); }
  void SetFillAmount(float share) { Show(fillAmount, Clamp01(share)); }
  void SetOutlineColor(Color value) { Show(outlineColor, value); }

  void Paint(Painter& painter) const override;
  bool CatchesPointer() const override { return solid; }

  bool solid = false;  ///< fingers do not reach what lies behind it

 private:
  void PaintSprite(Painter& painter, const Area& area) const;
  void PaintShape(Painter& painter, Area area) const;
  void PaintSector(Painter& painter, const Area& area) const;

  Sprite sprite;
  bool keepAspect = true;
  float radius = 0;
  float outline = 0;
  UiColor outlineColor;
  Fill fill = Fill::horizontal;
  float fillAmount = 1;
  Fade fade = Fade::none;
  UiColor fadeColor;
};

}  // namespace df
