#include "platform/ui/world_canvas.h"

#include "platform/input/viewport.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/painter.h"
#include "platform/ui/picture.h"
#include "platform/ui/rect.h"

namespace df {

REGISTER_COMPONENT(WorldCanvas);

namespace {

constexpr float kNearest = 0.3f;

PeerLocal<std::vector<Ref<WorldCanvas>>> shown;

constexpr float kButtonGap = 4;  // pixels kept between a button and a plate moved below it
constexpr int kMostDrops = 4;
constexpr float kCoveringAlpha = 0.75f;  // a backdrop at least this dark hides the plates

Area Bounds(std::span<const Overlay::Vertex> vertices) {
  Area box{Vec2(INFINITY), Vec2(-INFINITY)};
  for (const Overlay::Vertex& vertex : vertices) {
    box = {glm::min(box.min, vertex.position), glm::max(box.max, vertex.position)};
  }
  return box;
}

/// How far a plate, painted in pixels, must go down the screen so that no button covers it. It stays under the
/// screen's widgets, but a button over a name or a bar leaves it unreadable, while the button itself stays in place.
float ClearOfButtons(const Overlay& plate) {
  const Area start = Bounds(plate.Vertices());
  if (start.Empty()) return 0;
  float drop = 0;
  for (int tries = 0; tries < kMostDrops; ++tries) {
    const Area box{start.min - Vec2(0, drop), start.max - Vec2(0, drop)};
    // A button with the hint of its key below it, or a mark at its corner, covers all of them.
    const auto pixels = [](const Object& button) {
      Area covered{Vec2(INFINITY), Vec2(-INFINITY)};
      for (const Ref<Rect>& rect : button.GetAllInTree<Rect>()) {
        if (!rect->GetObject().Active()) continue;
        const Area area = rect->ScreenArea();
        covered = {glm::min(covered.min, Viewport::ToPixels(area.min)),
                   glm::max(covered.max, Viewport::ToPixels(area.max))};
      }
      return covered;
    };
    const Ref<Object> button = Canvas::Frontmost([&](const Object& object) {
      const Button* found = object.Peek<Button>();
      return found && found->Running() && object.Peek<Rect>() && !box.Within(pixels(object)).Empty();
    });
    if (!button) break;
    drop += box.max.y - pixels(*button).min.y + kButtonGap;
  }
  return drop;
}

/// Whether a screen stands between the viewer and the world: a backdrop that stops fingers and darkens the whole
/// window. The world shows faintly through it, but a name that did so would read as a part of that screen.
bool WorldCovered() {
  const Area window{-Viewport::Size() / 2.f, Viewport::Size() / 2.f};
  return bool(Canvas::Frontmost([&](const Object& object) {
    const Picture* backdrop = object.Peek<Picture>();
    const Rect* rect = object.Peek<Rect>();
    return backdrop && backdrop->solid && backdrop->Running() && backdrop->Alpha() >= kCoveringAlpha && rect &&
           rect->ScreenArea().Within(window) == window;
  }));
}

}  // namespace

void WorldCanvas::Describe(Type<WorldCanvas>& type) {
  type.Field("fullSizeWithin", &WorldCanvas::fullSizeWithin);
  type.Field("smallestScale", &WorldCanvas::smallestScale);
  type.Field("range", &WorldCanvas::range);
}

void WorldCanvas::PaintAll(Overlay& overlay) {
  const Ref<Camera> camera = Camera::Main();
  if (!camera || shown->empty() || WorldCovered()) return;
  std::ranges::sort(*shown, std::greater(),
                    [&](const auto& canvas) { return camera->WorldToScreen(canvas->Position()).z; });
  Overlay painted;
  std::vector<Overlay::Vertex> moved;
  for (const Ref<WorldCanvas>& canvas : *shown) {
    const Vec3 place = camera->WorldToScreen(canvas->Position());
    if (place.z < kNearest || place.z > canvas->range) continue;
    const float scale = std::clamp(canvas->fullSizeWithin / place.z, canvas->smallestScale, 1.f);
    painted.Clear();
    Painter painter(painted);
    painter.style.alpha = InverseLerp(canvas->range, canvas->range * 0.8f, place.z);
    painter.Transform(place, 0, Vec2(scale * Viewport::PixelsPerUnit()));
    Canvas::PaintTree(canvas->GetObject(), painter);
    if (const float drop = ClearOfButtons(painted); drop > 0) {
      moved.assign(painted.Vertices().begin(), painted.Vertices().end());
      for (Overlay::Vertex& vertex : moved) vertex.position.y -= drop;
      painted.Overwrite(0, moved);
    }
    overlay.Append(painted);
  }
}

void WorldCanvas::OnEnable() { shown->emplace_back(this); }
void WorldCanvas::OnDisable() { std::erase(*shown, Ref(this)); }

}  // namespace df
