#include "platform/ui/world_canvas.h"

#include "platform/input/viewport.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/painter.h"

namespace df {

REGISTER_COMPONENT(WorldCanvas);

namespace {

constexpr float kNearest = 0.3f;

PeerLocal<std::vector<Ref<WorldCanvas>>> shown;

}  // namespace

void WorldCanvas::Describe(Type<WorldCanvas>& type) {
  type.Field("fullSizeWithin", &WorldCanvas::fullSizeWithin);
  type.Field("smallestScale", &WorldCanvas::smallestScale);
  type.Field("range", &WorldCanvas::range);
}

void WorldCanvas::PaintAll(Overlay& overlay) {
  const Ref<Camera> camera = Camera::Main();
  if (!camera) return;
  std::ranges::sort(*shown, std::greater(),
                    [&](const auto& canvas) { return camera->WorldToScreen(canvas->Position()).z; });
  for (const Ref<WorldCanvas>& canvas : *shown) {
    const Vec3 place = camera->WorldToScreen(canvas->Position());
    if (place.z < kNearest || place.z > canvas->range) continue;
    const float scale = std::clamp(canvas->fullSizeWithin / place.z, canvas->smallestScale, 1.f);
    Painter painter(overlay);
    painter.style.alpha = InverseLerp(canvas->range, canvas->range * 0.8f, place.z);
    painter.Transform(place, 0, Vec2(scale * Viewport::PixelsPerUnit()));
    Canvas::PaintTree(canvas->GetObject(), painter);
  }
}

void WorldCanvas::OnEnable() { shown->emplace_back(this); }
void WorldCanvas::OnDisable() { std::erase(*shown, Ref(this)); }

}  // namespace df
