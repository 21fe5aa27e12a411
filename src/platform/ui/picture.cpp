/*
 * Draws a picture in one of three ways, chosen in `Paint`: a sprite if there is one, a sector for
 * a partly filled radial shape, or else a rounded rectangle. Each way hands the painter local
 * coordinates. An outline is drawn after the fill, on top of it, and sprites get none.
 */
#include "platform/ui/picture.h"

#include "platform/ui/painter.h"

namespace df {

REGISTER_COMPONENT(Picture);

namespace {

/// The icons fill an em that reaches this far below the baseline.
constexpr float kIconDescent = 0.125f;
// Segments of a full circle; a quarter gets 24.
constexpr float kSectorSteps = 96;

}  // namespace

void Picture::Describe(Type<Picture>& type) {
  type.Base<Graphic>();
  type.Field("sprite", &Picture::sprite);
  type.Field("keepAspect", &Picture::keepAspect);
  type.Field("radius", &Picture::radius);
  type.Field("outline", &Picture::outline);
  type.Field("outlineColor", &Picture::outlineColor);
  type.Field("fill", &Picture::fill);
  type.Field("fillAmount", &Picture::fillAmount);
  type.Field("fade", &Picture::fade);
  type.Field("fadeColor", &Picture::fadeColor);
  type.Field("solid", &Picture::solid);
}

void Picture::Paint(Painter& painter) const {
  const Area area = GetRect().LocalArea();
  // Leaving at a fill of 0 also keeps `PaintSector` from dividing by zero steps.
  if (area.Empty() || fillAmount <= 0 || !painter.Sees(area)) return;
  if (sprite) {
    PaintSprite(painter, area);
  } else if (fill == Fill::radial && fillAmount < 1) {
    PaintSector(painter, area);
  } else {
    // A full radial fill ends up here too, and so shows its corner radius instead of an ellipse.
    PaintShape(painter, area);
  }
}

void Picture::PaintSprite(Painter& painter, const Area& area) const {
  if (const char32_t icon = sprite.IconCharacter()) {
    const Font& font = Font::Open(Theme::Get().iconFont);
    const float em = std::min(area.Size().x, area.Size().y);
    // The pen stands at the left end of the baseline. For an em of 80 it goes 40 left of the
    // centre and 30 below; the icon reaches 10 further down, so its square is centred.
    painter.Glyph(font, font.GlyphOf(icon), area.Center() + em * Vec2(-0.5f, kIconDescent - 0.5f), em, GetColor());
  } else if (const std::shared_ptr<Texture>& texture = sprite.GetTexture()) {
    const Vec2 scale = area.Size() / Vec2(texture->Size());
    // The smaller ratio makes all of it fit: a 200 by 100 texture in a 100 by 100 area takes 100
    // by 50.
    const Area fitted = Area::Around(area.Center(), Vec2(texture->Size()) * std::min(scale.x, scale.y));
    painter.Picture(texture, keepAspect ? fitted : area, GetColor());
  }
}

void Picture::PaintShape(Painter& painter, Area area) const {
  const int axis = fill == Fill::vertical;
  // Cuts this copy of the area before rounding, so the corners and the fade belong to the visible
  // part. A fill of 0.25 on a width of 200 leaves the left 50.
  area.max[axis] = area.At(Vec2(fillAmount))[axis];
  const Painter::Outline shape = painter.RoundedRect(area, radius);
  // Here `outline` is the width of the fade, and neither `outlineColor` nor `fadeColor` is used.
  if (fade == Fade::vignette) return painter.Band(shape, true, outline, GetColor(), GetColor().WithAlpha(0));
  // A clear colour still needs filling when it fades into another.
  if (Alpha() > 0 || fade != Fade::none) {
    painter.Fill(shape, area.Center(), [&](Vec2 point) {
      const Vec2 share = (point - area.min) / area.Size();
      return Lerp<Color>(GetColor(), fadeColor, fade == Fade::right ? share.x : fade == Fade::down ? 1 - share.y : 0);
    });
  }
  if (outline > 0) painter.Band(shape, true, outline, outlineColor, outlineColor);
}

void Picture::PaintSector(Painter& painter, const Area& area) const {
  const int steps = CeilToInt(fillAmount * kSectorSteps);
  Painter::Outline arc;
  for (int i = 0; i <= steps; ++i) {
    const float angle = 2 * kPi * fillAmount * static_cast<float>(i) / static_cast<float>(steps);
    const Vec2 outward(std::sin(angle), std::cos(angle));
    arc.push_back({area.Center() + outward * area.Size() / 2.f, outward});
  }
  // Half the shorter side as width makes the band of a square reach its centre, which closes the
  // sector without a hub.
  if (Alpha() > 0) painter.Band(arc, false, std::min(area.Size().x, area.Size().y) / 2, GetColor(), GetColor());
  if (outline > 0) painter.Band(arc, false, outline, outlineColor, outlineColor);
}

}  // namespace df
