#pragma once

#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"

namespace df {

/// A flat picture or blot in the world, across its object's forward axis and seen from both sides. Its colour is the
/// `tint`.
class SpriteRenderer : public Renderer {
 public:
  static void Describe(Type<SpriteRenderer>& type);

  SpriteRenderer() { shadows = Shadows::off; }

  void SetImage(ImageRef newImage);
  void SetSize(Vec2 newSize);

  QuadStyle::Shape shape = QuadStyle::Shape::disc;  ///< without an image
  bool glows = false;                               ///< adds its own light instead of being lit
  bool facesCamera = false;

 private:
  Bounds ComputeBounds() override;
  void Submit(DrawList& list) override;

  ImageRef image;
  Vec2 size{1, 1};
};

/// A mark that lies on a surface, such as a bullet hole or a stain.
class Decal final : public SpriteRenderer {
 public:
  static void Describe(Type<Decal>& type) { type.Base<SpriteRenderer>(); }

  /// Lays its object on the surface that has that point and normal.
  void Project(Vec3 point, Vec3 normal);
};

}  // namespace df
