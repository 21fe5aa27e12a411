#pragma once

#include <functional>

#include "platform/render/overlay.h"
#include "platform/ui/area.h"
#include "platform/ui/text/font.h"

namespace df {

/// Turns shapes, glyphs and pictures in an object's local space into triangles of an overlay.
class Painter {
 public:
  /// What an object hands down to those below it.
  struct Style {
    glm::mat3 toPixels{1};
    float alpha = 1;
    std::optional<Area> clip;  ///< pixels

    bool operator==(const Style&) const = default;
  };

  /// A point of a closed outline, with the way out from there, as long as it takes to move the edges by 1.
  struct Corner {
    Vec2 point;
    Vec2 outward;
  };
  using Outline = std::vector<Corner>;
  using Shading = std::function<Color(Vec2 point)>;

  explicit Painter(Overlay& overlay) : overlay(overlay) {}

  /// The texture that text, icons and shapes share. A new one takes over when it is full.
  static const Texture* SharedTexture();

  void Transform(Vec2 move, float degrees, Vec2 scale);
  void ClipTo(const Area& area);
  bool Sees(const Area& area) const;

  /// Clockwise from the middle of the top.
  Outline RoundedRect(const Area& area, float radius) const;

  /// Fills an outline that `hub` can see all of, with soft edges.
  void Fill(const Outline& outline, Vec2 hub, const Shading& shading);

  /// Fills the band that reaches `width` inward from an outline, going from one colour to the other.
  void Band(const Outline& outline, bool closed, float width, Color outer, Color inner);

  void Glyph(const Font& font, std::uint32_t glyph, Vec2 pen, float em, Color color);
  void Picture(const std::shared_ptr<Texture>& texture, const Area& area, Color color);

  Style style;

  /// How much lighter the current object is drawn, as under a finger; not handed down.
  float highlight = 0;

 private:
  struct Rim {
    float inset;
    Shading shading;
  };

  float PixelsPerUnit() const;
  Vec2 ToPixels(Vec2 point) const { return style.toPixels * Vec3(point, 1); }
  Area ToPixels(const Area& area) const;
  Overlay::Vertex MakeVertex(Vec2 pixels, Vec2 uv, Color color) const;
  void AddRims(const Outline& outline, bool closed, std::initializer_list<Rim> rims, std::optional<Vec2> hub = {});
  void AddQuad(const std::shared_ptr<Texture>& texture, const Area& area, const Area& uv, Color color, Vec2 nudge);
  void ApplyClip();

  Overlay& overlay;
};

}  // namespace df
