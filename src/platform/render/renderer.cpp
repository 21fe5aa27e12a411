/*
 * Keeps the `RenderWorld` told of a renderer's life: starting, moving and new bounds go to
 * `NoteChange`, while stopping takes it out and ends its visibility. Visibility is watched only
 * from the first call of `VisibilityChanged`.
 */
#include "platform/render/renderer.h"

#include "platform/render/draw_list.h"
#include "platform/render/render_world.h"

namespace df {

void Renderer::Describe(Type<Renderer>& type) {
  type.Field("tint", &Renderer::tint);
  type.Field("material", &Renderer::material);
  type.Field("dissolve", &Renderer::dissolve);
  type.Field("shadows", &Renderer::shadows);
  type.Field("collectsSnow", &Renderer::collectsSnow);
  type.Field("cullDistance", &Renderer::cullDistance);
}

void Renderer::OnEnable() {
  WatchPose();
  RenderWorld::Current().NoteChange(*this);
}

void Renderer::OnDisable() {
  RenderWorld::Current().Remove(*this);
  SetVisible(false);
}

void Renderer::OnPoseChanged() {
  // Moving does not revive a broken renderer; a direct call of `BoundsChanged` does, since it
  // clears the flag.
  if (!broken) BoundsChanged();
}

void Renderer::BoundsChanged() {
  broken = false;
  if (Running()) RenderWorld::Current().NoteChange(*this);
}

Bounds Renderer::WorldBounds() {
  Position();  // a pose that has been read reports its next change
  return ComputeBounds();
}

Event<bool>& Renderer::VisibilityChanged() {
  if (!visibilityChanged) {
    visibilityChanged = std::make_unique<Event<bool>>();
    RenderWorld::Current().WatchVisibility(*this);
  }
  return *visibilityChanged;
}

void Renderer::SetVisible(bool now) {
  // Only a change raises the event, so stopping a renderer that was never seen does not touch the
  // pointer, which may still be null.
  if (std::exchange(visible, now) != now) (*visibilityChanged)(now);
}

MeshDraw Renderer::DrawOf(const std::shared_ptr<const Mesh>& mesh, const Mat4& matrix) const {
  return {.mesh = mesh,
          .material = material ? &*material : nullptr,
          .instance = {.rows = MeshInstance::RowsOf(matrix),
                       .tint = ColorBytes::From(tint),
                       .dissolve = dissolve,
                       .snow = collectsSnow ? 1.f : 0.f}};
}

}  // namespace df
