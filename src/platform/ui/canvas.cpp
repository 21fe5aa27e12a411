#include "platform/ui/canvas.h"

#include "platform/input/viewport.h"
#include "platform/render/window.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/layout.h"
#include "platform/ui/painter.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/widget.h"
#include "platform/ui/world_canvas.h"

namespace df {

REGISTER_COMPONENT(Canvas);

namespace {

constexpr int kTopOrder = 1000;

using Test = std::function<bool(const Object&)>;

template <class Visit>
void ForEachWidget(const Object& object, Visit&& visit) {
  for (const auto& component : object.Components()) {
    const auto* widget = component->Running() ? dynamic_cast<const Widget*>(component.get()) : nullptr;
    if (widget) visit(*widget);
  }
}

/// A canvas within another takes its turn by its own order.
bool Descends(const Object& child) { return child.Active() && !child.Peek<Canvas>(); }

/// Paints an object and all below it; `paintOwn(object, painter)` paints the object's own widgets.
template <class PaintOwn>
void PaintBelow(const Object& object, Painter& painter, const PaintOwn& paintOwn) {
  painter.highlight = 0;
  ForEachWidget(object, [&](const Widget& widget) { widget.Restyle(painter); });
  if (painter.style.alpha <= 0 || (painter.style.clip && painter.style.clip->Empty())) return;
  paintOwn(object, painter);
  const Painter::Style style = painter.style;
  for (int i = 0; i < object.ChildCount(); ++i) {
    const Object& child = object.Child(i);
    if (!Descends(child)) continue;
    painter.style = style;
    const Vec3 right = child.LocalRotation() * kRight;
    painter.Transform(child.LocalPosition(), std::atan2(right.y, right.x) * kRadToDeg, child.LocalScale());
    PaintBelow(child, painter, paintOwn);
  }
}

void PaintWidgets(const Object& object, Painter& painter) {
  ForEachWidget(object, [&](const Widget& widget) { widget.Paint(painter); });
}

/// The triangles of one object's own widgets, and how they were painted.
struct Run {
  Ref<const Object> object;
  Painter::Style style;
  float highlight = 0;
  Overlay triangles;
  std::uint32_t paint = 0;  // the last that showed it
  bool changed = false;
};

Object* Search(Object& object, const Test& enters, const Test& wanted) {
  if (!enters(object)) return nullptr;
  for (int i = object.ChildCount(); i-- > 0;) {
    Object* found = Descends(object.Child(i)) ? Search(object.Child(i), enters, wanted) : nullptr;
    if (found) return found;
  }
  return wanted(object) ? &object : nullptr;
}

struct Stage : Referable {
  Stage() {
    FrameLoop::On(Phase::lateUpdate).Add(this, [] { Layout::Settle(); });
    Overlay::Wanted().Add(this, &Stage::Draw);
    Window::Events().Add(this, [this](const WindowEvent&) { FollowWindow(); });
  }

  void FollowWindow() {
    if (std::exchange(pixels, Window::Size()) == Window::Size()) return;
    for (const Ref<Canvas>& canvas : std::vector(canvases)) {
      for (const Ref<Rect>& rect : canvas->GetObject().Root().GetAllInTree<Rect>()) rect->Place();
    }
    stale = true;
  }

  void Draw(Overlay& overlay) {
    FollowWindow();
    Layout::Settle();
    WorldCanvas::PaintAll(overlay);
    if (std::exchange(stale, false)) Paint();
    overlay.Append(painted);
  }

  /// Joins the triangles of every object shown, painting anew only those that changed or moved.
  void Paint() {
    if (sharedTexture != Painter::SharedTexture()) runs.clear();
    sharedTexture = Painter::SharedTexture();
    ++paints;
    painted.Clear();
    const auto paintOwn = [this](const Object& object, const Painter& painter) {
      Run& run = runs[&object];
      if (run.object != &object || run.changed || run.style != painter.style || run.highlight != painter.highlight) {
        run.object = &object;
        run.style = painter.style;
        run.highlight = painter.highlight;
        run.changed = false;
        run.triangles.Clear();
        Painter own(run.triangles);
        own.style = painter.style;
        own.highlight = painter.highlight;
        PaintWidgets(object, own);
      }
      run.paint = paints;
      painted.Append(run.triangles);
    };
    for (const Ref<Canvas>& canvas : canvases) {
      Painter painter(painted);
      painter.Transform(Viewport::ToPixels({}), 0, Vec2(Viewport::PixelsPerUnit()));
      PaintBelow(canvas->GetObject(), painter, paintOwn);
      // A change of pose is reported only if the pose has been read since the last one.
      Search(
          canvas->GetObject(), [](const Object& object) { return object.Position(), true; },
          [](const Object&) { return false; });
    }
    std::erase_if(runs, [this](const auto& entry) { return entry.second.paint != paints; });
  }

  Ref<Object> Find(const Test& enters, const Test& wanted) {
    Layout::Settle();
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
      if (Object* found = Search((*canvas)->GetObject(), enters, wanted)) return found;
    }
    return nullptr;
  }

  Ref<Object> FindAt(Vec2 point, const Test& wanted) {
    const auto admits = [point](const Object& object) {
      bool all = true;
      ForEachWidget(object, [&](const Widget& widget) { all = all && widget.AdmitsPointer(point); });
      return all;
    };
    return Find(admits, [&](const Object& object) {
      const Rect* rect = object.Peek<Rect>();
      return rect && rect->LocalArea().Contains(rect->ToLocal(point)) && wanted(object);
    });
  }

  std::vector<Ref<Canvas>> canvases;  // back to front
  Ref<Object> top;
  PointerRouter router;
  Overlay painted;
  std::unordered_map<const Object*, Run> runs;
  std::uint32_t paints = 0;
  const Texture* sharedTexture = nullptr;
  IVec2 pixels = Window::Size();
  bool stale = true;
};

PeerLocal<Stage> stage;

}  // namespace

Object& Canvas::Top() {
  if (!stage->top) {
    stage->top = Object::Create("Top");
    stage->top->Persist();
    stage->top->Add<Rect>();
    stage->top->Add<Canvas>([](Canvas& canvas) { canvas.order = kTopOrder; });
  }
  return *stage->top;
}

Ref<Object> Canvas::ObjectAt(Vec2 point) {
  return stage->FindAt(point, [](const Object& object) {
    bool any = false;
    ForEachWidget(object, [&](const Widget& widget) { any = any || widget.CatchesPointer(); });
    return any;
  });
}

Ref<Object> Canvas::ObjectAt(Vec2 point, int layer) {
  return stage->FindAt(point, [layer](const Object& object) { return object.Layer() == layer; });
}

Ref<Object> Canvas::Frontmost(const Test& wanted) {
  const auto seen = [](const Object& object) {
    const Group* group = object.Peek<Group>();
    return !group || group->Alpha() > 0;
  };
  return stage->Find(seen, wanted);
}

void Canvas::Repaint() { stage->stale = true; }

void Canvas::Repaint(const Object& object) {
  stage->stale = true;
  if (const auto run = stage->runs.find(&object); run != stage->runs.end()) run->second.changed = true;
}

void Canvas::PaintTree(const Object& object, Painter& painter) { PaintBelow(object, painter, PaintWidgets); }

void Canvas::OnEnable() {
  std::vector<Ref<Canvas>>& all = stage->canvases;
  all.insert(std::ranges::find_if(all, [this](const Ref<Canvas>& other) { return other->order > order; }), this);
  Repaint();
}

void Canvas::OnDisable() {
  std::erase(stage->canvases, this);
  Repaint();
}

}  // namespace df
