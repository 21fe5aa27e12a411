/*
 * Turns shapes, glyphs and pictures given in local units into pixel vertices for the overlay.
 * Outlines go through `AddRims`, glyphs and pictures through `AddQuad`. Both build their vertices
 * with `MakeVertex`, which applies highlight and opacity, and both set the scissor just before
 * they add. Shapes sample the white spot of the glyph atlas, so they share a texture with text.
 * `ClipTo` stores pixels under the transform of that moment, so `Transform` has to come first.
 */
#include "platform/ui/painter.h"

#include "platform/core/peer.h"
#include "platform/ui/text/glyph_atlas.h"

namespace df {
namespace {

// Anything wanted larger is rasterised at this size and stretched by `Glyph`.
constexpr int kLargestGlyph = 320;

PeerLocal<GlyphAtlas> atlas;

/// Large glyphs come in few sizes, so that one that grows does not fill the atlas.
int RasterSize(float pixels) {
  // The steps widen with size: 51 pixels become 52, in steps of 4, and 100 become 96, in steps of
  // 32.
  const int step = pixels <= 40 ? 1 : pixels <= 96 ? 4 : 32;
  return std::clamp(RoundToInt(pixels / static_cast<float>(step)) * step, 4, kLargestGlyph);
}

Painter::Shading Plain(Color color) {
  return [color](Vec2) { return color; };
}

}  // namespace

const Texture* Painter::SharedTexture() { return atlas->GetTexture().get(); }

void Painter::Transform(Vec2 move, float degrees, Vec2 scale) {
  // Most objects stand upright.
  const float cos = degrees == 0 ? 1 : std::cos(degrees * kDegToRad),
              sin = degrees == 0 ? 0 : std::sin(degrees * kDegToRad);
  // Multiplying from the right makes a point get scaled, turned and moved first, and then go
  // through the transform handed down from above.
  style.toPixels *= glm::mat3(Vec3(cos, sin, 0) * scale.x, Vec3(-sin, cos, 0) * scale.y, Vec3(move, 1));
}

// A clip can shrink but not grow on the way down. A turned area clips to its upright bounding box.
void Painter::ClipTo(const Area& area) {
  style.clip = style.clip ? ToPixels(area).Within(*style.clip) : ToPixels(area);
}

bool Painter::Sees(const Area& area) const { return !style.clip || !ToPixels(area).Within(*style.clip).Empty(); }

Painter::Outline Painter::RoundedRect(const Area& area, float radius) const {
  // Limiting it to half the shorter side is what turns a large radius into a circle or a pill.
  radius = std::min({radius, area.Size().x / 2, area.Size().y / 2});
  // Segments per corner grow with the root of the radius in pixels: a radius of 16 gives 4 * 1.5 =
  // 6. Without a radius each corner is a single point.
  const int steps = radius <= 0 ? 0 : std::clamp(CeilToInt(std::sqrt(radius * PixelsPerUnit()) * 1.5f), 2, 32);
  Outline outline;
  outline.reserve(4 * (steps + 1) + 1);
  outline.push_back({area.At({0.5f, 1}), {0, 1}});
  float start = 0;
  for (const Vec2& side : {Vec2(1, 1), Vec2(1, -1), Vec2(-1, -1), Vec2(-1, 1)}) {
    const Vec2 center = area.Center() + side * (area.Size() / 2.f - radius);
    for (int i = 0; i <= steps; ++i) {
      const float angle = start + kPi / 2 * static_cast<float>(i) / static_cast<float>(std::max(steps, 1));
      // A sharp corner points out along the diagonal (±1, ±1) rather than a unit vector, so that
      // an inset of 1 moves both adjoining edges by 1.
      const Vec2 outward = steps == 0 ? side : Vec2(std::sin(angle), std::cos(angle));
      outline.push_back({center + outward * radius, outward});
    }
    start += kPi / 2;
  }
  return outline;
}

// The edge fades over one pixel: from clear, half a pixel outside the outline, to the full colour
// half a pixel inside. The rest is a fan around the hub.
void Painter::Fill(const Outline& outline, Vec2 hub, const Shading& shading) {
  const float soft = 0.5f / PixelsPerUnit();
  AddRims(outline, true, {{-soft, [&](Vec2 point) { return shading(point).WithAlpha(0); }}, {soft, shading}}, hub);
}

void Painter::Band(const Outline& outline, bool closed, float width, Color outer, Color inner) {
  const float soft = 0.5f / PixelsPerUnit();
  // The third rim is held at `soft` or more, so that a band thinner than a pixel keeps its rims in
  // order. At one pixel per unit, a width of 0.6 puts them at -0.5, 0.5, 0.5 and 1.1.
  AddRims(outline, closed,
          {{-soft, Plain(outer.WithAlpha(0))},
           {soft, Plain(outer)},
           {std::max(width - soft, soft), Plain(inner)},
           {width + soft, Plain(inner.WithAlpha(0))}});
}

void Painter::Glyph(const Font& font, std::uint32_t glyph, Vec2 pen, float em, Color color) {
  const int pixels = RasterSize(em * PixelsPerUnit());
  // The lookup comes before `GetTexture` below, since a full texture gives way to a new one.
  const GlyphAtlas::Entry entry = atlas->Find(font, glyph, pixels);
  // Within half a pixel of the wanted size, a glyph is drawn one texel to a pixel instead of being
  // stretched: 24.3 is drawn as 24. At 100 the raster of 96 is stretched by 100/96.
  const bool exact = std::abs(static_cast<float>(pixels) - em * PixelsPerUnit()) <= 0.5f;
  const float units = exact ? 1 / PixelsPerUnit() : em / static_cast<float>(pixels);
  const Vec2 corner = pen + Vec2(entry.corner) * units, size = Vec2(entry.size) * units;
  // Moves the baseline to a whole row of pixels: a pen at y = 10.3 shifts the quad by -0.3. The
  // shift is the same for all four corners, so the size stays.
  const Vec2 ontoPixelRow(0, std::round(ToPixels(pen).y) - ToPixels(pen).y);
  AddQuad(atlas->GetTexture(), {corner - Vec2(0, size.y), corner + Vec2(size.x, 0)},
          {{entry.uvTopLeft.x, entry.uvBottomRight.y}, {entry.uvBottomRight.x, entry.uvTopLeft.y}}, color,
          ontoPixelRow);
}

void Painter::Picture(const std::shared_ptr<Texture>& texture, const Area& area, Color color) {
  AddQuad(texture, area, {{0, 1}, {1, 0}}, color, {});
}

// The longer axis counts when the scale is uneven. The lower limit keeps the divisions by it
// finite when an object is scaled to nothing.
float Painter::PixelsPerUnit() const { return std::max({Length(style.toPixels[0]), Length(style.toPixels[1]), 0.01f}); }

// Gives the upright box around the transformed area: 100 by 20, turned by 90 degrees, becomes 20
// by 100.
Area Painter::ToPixels(const Area& area) const {
  const Vec2 reach =
      glm::abs(Vec2(style.toPixels[0])) * area.Size().x + glm::abs(Vec2(style.toPixels[1])) * area.Size().y;
  return Area::Around(ToPixels(area.Center()), reach);
}

Overlay::Vertex Painter::MakeVertex(Vec2 pixels, Vec2 uv, Color color) const {
  if (highlight > 0 && color.a > 0) {
    // Works like laying white of opacity `highlight` over the colour. At 0.2 over an alpha of 0.5,
    // the alpha becomes 0.6 and white's share 0.2 / 0.6. Clear vertices are left out, or soft
    // edges would light up.
    const float alpha = Lerp(color.a, 1.f, highlight);
    color = Lerp(color, kWhite, highlight / alpha).WithAlpha(alpha);
  }
  return {pixels, uv, ColorBytes::From(color.WithAlpha(color.a * style.alpha))};
}

// Each outline point yields one vertex per rim, so rim r of point i has index i * depth + r. With
// two rims, points 0 and 1 are joined by the triangles 0, 2, 3 and 0, 3, 1. Needs at least one
// rim, as `depth - 1` is unsigned.
void Painter::AddRims(const Outline& outline, bool closed, std::initializer_list<Rim> rims, std::optional<Vec2> hub) {
  const auto count = static_cast<std::uint32_t>(outline.size()), depth = static_cast<std::uint32_t>(rims.size());
  std::vector<Overlay::Vertex> points;
  std::vector<std::uint32_t> corners;
  points.reserve(count * depth + 1);
  corners.reserve(count * ((depth - 1) * 6 + (hub ? 3 : 0)));
  for (std::uint32_t i = 0; i < count; ++i) {
    for (const Rim& rim : rims) {
      const Vec2 point = outline[i].point - outline[i].outward * rim.inset;
      points.push_back(MakeVertex(ToPixels(point), GlyphAtlas::WhiteUv(), rim.shading(point)));
    }
    // An open outline is not joined back to its start. The vertices of its last point are already
    // in by now.
    if (i + 1 == count && !closed) break;
    const std::uint32_t here = i * depth, next = (i + 1) % count * depth;
    for (std::uint32_t r = 0; r + 1 < depth; ++r) {
      corners.insert(corners.end(), {here + r, next + r, next + r + 1, here + r, next + r + 1, here + r + 1});
    }
    if (hub) corners.insert(corners.end(), {here + depth - 1, next + depth - 1, count * depth});
  }
  // The hub has to be added after the loop, because the fan refers to it as index count * depth.
  if (hub) points.push_back(MakeVertex(ToPixels(*hub), GlyphAtlas::WhiteUv(), std::rbegin(rims)->shading(*hub)));
  ApplyClip();
  overlay.AddTriangles(atlas->GetTexture(), points, corners);
}

void Painter::AddQuad(const std::shared_ptr<Texture>& texture, const Area& area, const Area& uv, Color color,
                      Vec2 nudge) {
  const auto at = [&](Vec2 share) { return MakeVertex(ToPixels(area.At(share)) + nudge, uv.At(share), color); };
  ApplyClip();
  overlay.AddQuad(texture, {at({0, 0}), at({0, 1}), at({1, 1}), at({1, 0})});
}

// Runs before every addition, also without a clip, so that the scissor of an earlier object does
// not linger.
void Painter::ApplyClip() {
  overlay.SetScissor(style.clip ? std::optional(ScreenRect{style.clip->min, style.clip->max}) : std::nullopt);
}

}  // namespace df
