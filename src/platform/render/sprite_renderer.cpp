/*
 * Draws a flat quad at its object's pose and scale, and lays a decal's object onto a surface.
 */
#include "platform/render/sprite_renderer.h"

namespace df {

REGISTER_COMPONENT(SpriteRenderer);
REGISTER_COMPONENT(Decal);

void SpriteRenderer::Describe(Type<SpriteRenderer>& type) {
  type.Base<Renderer>();
  type.Field("image", &SpriteRenderer::image);
  type.Field("size", &SpriteRenderer::size);
  type.Field("shape", &SpriteRenderer::shape);
  type.Field("glows", &SpriteRenderer::glows);
  type.Field("facesCamera", &SpriteRenderer::facesCamera);
}

void SpriteRenderer::SetImage(ImageRef newImage) {
  image = std::move(newImage);
  BoundsChanged();
}

void SpriteRenderer::SetSize(Vec2 newSize) {
  size = newSize;
  BoundsChanged();
}

Bounds SpriteRenderer::ComputeBounds() {
  if (image) image.Share();
  // The whole diagonal serves for all three axes, so the box holds the quad however it is turned,
  // also towards a camera: 3 by 4 at scale 1 gives 5.
  return Bounds::Around(Position(), Vec3(Length(size * Vec2(GetObject().Scale()))));
}

void SpriteRenderer::Submit(DrawList& list) {
  const Quat rotation = facesCamera ? list.GetView().rotation : Rotation();
  const Vec2 half = size * Vec2(GetObject().Scale()) / 2.f;
  list.AddQuad(Position(), rotation * kRight * half.x, rotation * kUp * half.y, tint,
               {.shape = shape, .glows = glows, .image = image ? image.Share() : nullptr});
}

void Decal::Project(Vec3 point, Vec3 normal) {
  constexpr float kLift = 0.01f;
  // The lift keeps the mark out of the surface's own plane, where the two would flicker.
  GetObject().SetPose(point + Normalized(normal) * kLift, RotationBetween(kForward, -normal));
}

}  // namespace df
