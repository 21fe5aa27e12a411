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

bool Unseen(const Painter& painter) {
  return painter.style.alpha <= 0 || (painter.style.clip && painter.style.clip->Empty());
}

/// Calls `visit(child)` for each active child with the painter in the child's space.
template <class Visit>
void ForEachActiveChild(const Object& object, Painter& painter, Visit&& visit) {
  const Painter::Style style = painter.style;
  for (int i = 0; i < object.ChildCount(); ++i) {
    const Object& child = object.Child(i);
    if (!child.Active()) continue;
    painter.style = style;
    const Vec3 right = child.LocalRotation() * kRight;
    const float degrees = right.y == 0 && right.x > 0 ? 0 : std::atan2(right.y, right.x) * kRadToDeg;
    painter.Transform(child.LocalPosition(), degrees, child.LocalScale());
    visit(child);
  }
}

/// What a canvas keeps of one object between paints: its running widgets, their triangles, and how they were painted.
struct Run {
  Ref<const Object> object;
  std::vector<const Widget*> widgets;
  bool canvas = false;
  Painter::Style style;
  float highlight = 0;
  Overlay triangles;
  std::size_t firstVertex = 0;  // in the canvases' joined triangles
  std::uint32_t paint = 0;      // the last that showed it
  bool changed = true;
};

/// A change of pose is reported only if the pose has been read since the last one.
void ReadPoses(const Object& object) {
  object.Position();
  for (int i = 0; i < object.ChildCount(); ++i) {
    if (Descends(object.Child(i))) ReadPoses(object.Child(i));
  }
}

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
    if (std::exchange(stale, false)) Paint(overlay);
    overlay.Append(joined);
  }

  /// Joins the triangles of the objects shown, or, when only the vertices of some have changed (a colour, a fill, an
  /// opacity), writes theirs over the old ones in place.
  void Join() {
    if (std::exchange(rejoin, false) || shown != joinedRuns) {
      joined.Clear();
      // Growing it run by run would copy it many times over.
      std::size_t vertices = 0, indices = 0;
      for (const Run* run : shown) {
        vertices += run->triangles.Vertices().size();
        indices += run->triangles.Indices().size();
      }
      joined.Reserve(vertices, indices);
      for (Run* run : shown) {
        run->firstVertex = joined.Vertices().size();
        joined.Append(run->triangles);
      }
      joinedRuns = shown;
    } else {
      for (const Run* run : refreshed) joined.Overwrite(run->firstVertex, run->triangles.Vertices());
    }
    refreshed.clear();
  }

  /// Lists the objects shown, back to front, and paints anew only those that changed or moved.
  void Paint(Overlay& overlay) {
    if (sharedTexture != Painter::SharedTexture()) {
      runs.clear();
      rejoin = true;
    }
    sharedTexture = Painter::SharedTexture();
    ++paints;
    shown.clear();
    for (const Ref<Canvas>& canvas : canvases) {
      Painter painter(overlay);  // which only walks the tree
      painter.Transform(Viewport::ToPixels({}), 0, Vec2(Viewport::PixelsPerUnit()));
      Paint(canvas->GetObject(), RunOf(canvas->GetObject()), painter);
    }
    std::erase_if(runs, [this](const auto& entry) { return entry.second.paint != paints; });
    Join();
  }

  /// Widgets come and go with a repaint of their object, so that the list of them can be kept until then.
  Run& RunOf(const Object& object) {
    Run& run = runs[&object];
    if (run.object == &object && !run.changed) return run;
    run.object = &object;
    run.widgets.clear();
    ForEachWidget(object, [&](const Widget& widget) { run.widgets.push_back(&widget); });
    run.canvas = object.Peek<Canvas>();
    run.changed = true;
    return run;
  }

  void Paint(const Object& object, Run& run, Painter& painter) {
    object.Position();  // so that its next move is reported
    painter.highlight = 0;
    for (const Widget* widget : run.widgets) widget->Restyle(painter);
    if (Unseen(painter)) return ReadPoses(object);
    if (run.changed || run.style != painter.style || run.highlight != painter.highlight) {
      run.style = painter.style;
      run.highlight = painter.highlight;
      run.changed = false;
      before = run.triangles;
      run.triangles.Clear();
      Painter own(run.triangles);
      own.style = painter.style;
      own.highlight = painter.highlight;
      for (const Widget* widget : run.widgets) widget->Paint(own);
      if (!run.triangles.SameTriangles(before)) {
        rejoin = true;
      } else if (!rejoin) {
        refreshed.push_back(&run);
      }
    }
    run.paint = paints;
    shown.push_back(&run);
    ForEachActiveChild(object, painter, [&](const Object& child) {
      // A canvas within another takes its turn by its own order.
      if (Run& below = RunOf(child); !below.canvas) Paint(child, below, painter);
    });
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
  std::vector<Run*> shown;  // back to front
  std::unordered_map<const Object*, Run> runs;
  Overlay joined;                     // the triangles of `joinedRuns`, in turn
  std::vector<Run*> joinedRuns;       // `shown` when they were joined
  std::vector<const Run*> refreshed;  // repainted with the same triangles since
  Overlay before;                     // what a run held before its last paint
  bool rejoin = true;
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

void Canvas::PaintTree(const Object& object, Painter& painter) {
  painter.highlight = 0;
  ForEachWidget(object, [&](const Widget& widget) { widget.Restyle(painter); });
  if (Unseen(painter)) return;
  ForEachWidget(object, [&](const Widget& widget) { widget.Paint(painter); });
  ForEachActiveChild(object, painter, [&](const Object& child) {
    if (!child.Peek<Canvas>()) PaintTree(child, painter);
  });
}

void Canvas::OnEnable() {
  std::vector<Ref<Canvas>>& all = stage->canvases;
  all.insert(std::ranges::find_if(all, [this](const Ref<Canvas>& other) { return other->order > order; }), this);
  Repaint(GetObject());
}

void Canvas::OnDisable() {
  std::erase(stage->canvases, this);
  Repaint(GetObject());
}

}  // namespace df
