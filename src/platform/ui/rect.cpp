/*
 * Places an object in the area of the nearest `Rect` above it. Its position is an anchor point
 * there plus `anchoredPosition`, and its size is the anchors' span of that area plus `sizeDelta`.
 * `Place` works out both and, if the local area has changed, passes it on to the rectangles below,
 * the layout, the canvas and the listeners of `resized`. `placedAt` remembers the position last
 * written, which is how a move made directly on the object is noticed and kept.
 */
#include "platform/ui/rect.h"

#include "platform/input/viewport.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"

namespace df {

REGISTER_COMPONENT(Rect);

namespace {

constexpr float kNoChange = 1e-3f;

// Takes four numbers as two corners, a name for a stretched side or axis, or an alignment, which
// puts both anchors on one point.
Area ReadAnchors(const DataReader& reader) {
  static const std::map<std::string_view, Area> kStretched{
      {"fill", {{0, 0}, {1, 1}}},       {"fillTop", {{0, 1}, {1, 1}}},   {"fillBottom", {{0, 0}, {1, 0}}},
      {"fillLeft", {{0, 0}, {0, 1}}},   {"fillRight", {{1, 0}, {1, 1}}}, {"fillX", {{0, 0.5f}, {1, 0.5f}}},
      {"fillY", {{0.5f, 0}, {0.5f, 1}}}};
  if (reader.Value().IsArray()) {
    const auto corners = reader.As<Vec4>();
    return {{corners.x, corners.y}, {corners.z, corners.w}};
  }
  if (const auto found = kStretched.find(reader.String()); found != kStretched.end()) return found->second;
  const Vec2 point = ShareOf(reader.As<Align>());
  return {point, point};
}

// Goes down through objects without a `Rect`. Those with one carry on from there themselves, if
// their own area changes.
void PlaceBelow(const Object& object) {
  for (int i = 0; i < object.ChildCount(); ++i) {
    if (Rect* rect = object.Child(i).Peek<Rect>()) {
      rect->Place();
    } else {
      PlaceBelow(object.Child(i));
    }
  }
}

/// Widgets paint within the rectangle of their object or of the nearest above.
void RepaintWithin(const Object& object) {
  Canvas::Repaint(object);
  for (int i = 0; i < object.ChildCount(); ++i) {
    if (!object.Child(i).Peek<Rect>()) RepaintWithin(object.Child(i));
  }
}

}  // namespace

void Rect::Describe(Type<Rect>& type) {
  type.Field("anchorMin", &Rect::anchorMin);
  type.Field("anchorMax", &Rect::anchorMax);
  type.Field("pivot", &Rect::pivot);
  type.Field("anchoredPosition", &Rect::anchoredPosition);
  type.Field("sizeDelta", &Rect::sizeDelta);
  type.Field("fit", &Rect::fit);
  type.Field("grow", &Rect::grow);
  type.Field("floating", &Rect::floating);
}

void Rect::Read(const DataReader& reader) {
  if (!reader.Value().IsObject()) {
    Json written;
    // Short form: a lone string is read as "at", any other value as "size".
    written[reader.Value().IsString() ? "at" : "size"] = reader.Value();
    const std::string place = reader.Place();
    return Read(DataReader(written, place));
  }
  reader.AllowOnly({"at", "offset", "size", "margin", "pivot", "fit", "grow", "floating"});
  if (reader.Has("at")) {
    const Area anchors = ReadAnchors(reader["at"]);
    anchorMin = anchors.min;
    anchorMax = anchors.max;
    // The pivot follows the anchor, but is centred on a stretched axis: "fillTop" gives (0.5, 1).
    // There an earlier size is dropped too, as it would add to the span.
    pivot = glm::mix(anchorMin, Vec2(0.5f), glm::notEqual(anchorMin, anchorMax));
    sizeDelta *= Vec2(glm::equal(anchorMin, anchorMax));
    anchoredPosition = {};
  } else if (reader.Has("size") && anchorMax - anchorMin == Vec2(1)) {
    // A size given to a rectangle that fills its parent is meant as its whole size, so the anchors
    // close up at the centre. Left apart, the size would be added to the parent's.
    anchorMin = anchorMax = Vec2(0.5f);
  }
  // These come after "at", which resets all three.
  pivot = reader.Get("pivot", pivot);
  sizeDelta = reader.Get("size", sizeDelta);
  anchoredPosition = reader.Get("offset", anchoredPosition);
  if (reader.Has("margin")) {
    const auto margin = reader["margin"].As<Insets>();
    // Margins set the size on stretched axes and leave it on the others. With 10 left, 30 right
    // and a centred pivot, the width is 40 less than the parent's and the offset is 10 - 40 * 0.5
    // = -10.
    sizeDelta = glm::mix(sizeDelta, -margin.Total(), glm::notEqual(anchorMin, anchorMax));
    anchoredPosition = reader.Get("offset", Vec2()) + Vec2(margin.left, margin.bottom) - margin.Total() * pivot;
  }
  fit = reader.Get("fit", fit);
  grow = reader.Get("grow", grow);
  floating = reader.Get("floating", floating);
}

Vec2 Rect::AnchoredPosition() const {
  const Vec2 position(GetObject().LocalPosition());
  if (!placedAt || position == *placedAt) return anchoredPosition;
  // The object was moved from outside, so the offset is worked out anew. Placed at 120 with an
  // offset of 20, its anchor was at 100; a move to 150 gives 50. Under the same parent the old
  // anchor counts, so a change of the parent's size since then is not taken for a move.
  return position - (placedUnder == GetObject().Parent() ? *placedAt - anchoredPosition : AnchorPoint(ParentArea()));
}

void Rect::SetAnchors(Vec2 min, Vec2 max) {
  if (min == anchorMin && max == anchorMax) return;
  // Takes in a move made from outside while the old anchors still hold.
  Place();
  anchorMin = min;
  anchorMax = max;
  Place();
}

Vec2 Rect::Size() const { return placedAt ? size : ParentArea().Size() * (anchorMax - anchorMin) + sizeDelta; }

Area Rect::ScreenArea() const {
  // Starts inside out, so the first corner sets both ends.
  Area box{Vec2(INFINITY), Vec2(-INFINITY)};
  for (const Vec2& corner : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 0), Vec2(1, 1)}) {
    const Vec2 point(GetObject().ToWorld(Vec3(LocalArea().At(corner), 0)));
    box = {glm::min(box.min, point), glm::max(box.max, point)};
  }
  return box;
}

Vec2 Rect::ToLocal(Vec2 screenPoint) const { return GetObject().ToLocal(Vec3(screenPoint, Position().z)); }

void Rect::Place() {
  const Area parent = ParentArea();
  const bool first = !placedAt;
  // Has to be read before `placedAt` and `placedUnder` are overwritten, as it compares against
  // them.
  anchoredPosition = AnchoredPosition();
  placedAt = AnchorPoint(parent) + anchoredPosition;
  placedUnder = GetObject().Parent();
  const Vec3 position = GetObject().LocalPosition();
  if (Vec2(position) != *placedAt) GetObject().SetLocalPosition(Vec3(*placedAt, position.z));

  size = parent.Size() * (anchorMax - anchorMin) + sizeDelta;
  // What lies below depends on the local area, so a mere move ends here. The first placement goes
  // on regardless.
  if (std::exchange(placedArea, LocalArea()) == LocalArea() && !first) return;
  PlaceBelow(GetObject());
  Layout::Invalidate(GetObject());
  RepaintWithin(GetObject());
  resized();
}

void Rect::OnEnable() {
  Place();
  Layout::Invalidate(GetObject());
}

void Rect::OnChildrenChanged() {
  Layout::Invalidate(GetObject());
  Canvas::Repaint();
}

void Rect::Change(Vec2& field, Vec2 value) {
  // Otherwise `Place` would find the object moved and replace a newly set `anchoredPosition` by
  // one worked out from that move.
  if (placedAt && Vec2(GetObject().LocalPosition()) != *placedAt) Place();
  if (placedAt && Distance(field, value) < kNoChange) return;
  field = value;
  Place();
}

Area Rect::ParentArea() const {
  for (const Object* above = GetObject().Parent(); above; above = above->Parent()) {
    if (const Rect* rect = above->Peek<Rect>()) return rect->LocalArea();
  }
  // With no rectangle above, the parent is the viewport, centred on the origin.
  return Area::Around({}, Viewport::Size());
}

}  // namespace df
