/*
 * Sizes and places rectangles in rows, columns and grids, and fits rectangles to their labels.
 * Invalidate only notes the outermost layout that a change can reach; Settle later arranges what
 * was noted, in rounds. Arrange works down the tree: a layout sizes each child, arranges it, and
 * uses the resulting size to fit itself and place the children. Sizes are therefore current only
 * after Settle.
 */
#include "platform/ui/layout.h"

#include "platform/ui/label.h"

namespace df {

REGISTER_COMPONENT(Layout);

namespace {

/// Sizes can depend on each other in circles; past this many rounds the rest waits for the next frame.
constexpr int kMostRounds = 12;

PeerLocal<std::unordered_set<Ref<Rect>>> unsettled;

// `fit` holds one bit per axis, the lowest for width: a value of 2 fits the height alone.
bool Fits(const Rect& rect, int axis) { return static_cast<int>(rect.fit) >> axis & 1; }

void SetExtent(Rect& rect, int axis, float extent) {
  Vec2 size = rect.Size();
  size[axis] = extent;
  rect.SetSize(size);
}

const Layout* LayoutOf(const Object* object) {
  const Layout* layout = object ? object->Peek<Layout>() : nullptr;
  return layout && layout->Enabled() ? layout : nullptr;
}

/// The children that a layout places, each anchored to its upper left corner.
std::vector<Rect*> Adopt(const Object& parent) {
  std::vector<Rect*> children;
  for (int i = 0; i < parent.ChildCount(); ++i) {
    Rect* child = parent.Child(i).Peek<Rect>();
    if (!child || child->floating || !parent.Child(i).ActiveSelf()) continue;
    // Put counts from the parent's upper left corner, which holds only with these anchors.
    child->SetAnchors({0, 1}, {0, 1});
    children.push_back(child);
  }
  return children;
}

/// `corner` is the child's upper left one, measured right and down from its parent's.
void Put(Rect& child, Vec2 corner) {
  // A child of 100 by 40 with its pivot in the middle, put at corner (10, 20), gets the position
  // (60, -40).
  child.SetAnchoredPosition(Vec2(corner.x, -corner.y) + child.Size() * (child.Pivot() - Vec2(0, 1)));
}

void FitTo(Rect& rect, Vec2 content) {
  rect.SetSize({Fits(rect, 0) ? content.x : rect.Width(), Fits(rect, 1) ? content.y : rect.Height()});
}

Vec2 FromTopLeft(Align align) { return {ShareOf(align).x, 1 - ShareOf(align).y}; }

}  // namespace

void Layout::Describe(Type<Layout>& type) {
  type.Field("kind", &Layout::kind);
  type.Field("spacing", &Layout::spacing);
  type.Field("padding", &Layout::padding);
  type.Field("align", &Layout::align);
  type.Field("stretch", &Layout::stretch);
  type.Field("cell", &Layout::cell);
  type.Field("columns", &Layout::columns);
}

void Layout::Invalidate(Object& object) {
  Rect* rect = object.Peek<Rect>();
  if (!rect || !object.Active()) return;
  // A child's size can change its parent's, so the request climbs until a parent has no enabled
  // layout or the rectangle floats.
  if (!rect->floating && LayoutOf(object.Parent())) return Invalidate(*object.Parent());
  if (rect->fit != Rect::Fit::none || LayoutOf(&object)) unsettled->insert(rect);
}

void Layout::Settle() {
  for (int round = 0; round < kMostRounds && !unsettled->empty(); ++round) {
    // The set is swapped out first, since arranging may note more rectangles; those wait for the
    // next round instead of disturbing this loop.
    for (const Ref<Rect>& rect : std::exchange(*unsettled, {})) {
      if (rect && rect->Running()) Arrange(*rect);
    }
  }
}

void Layout::Arrange(Rect& rect) {
  if (const Layout* layout = LayoutOf(&rect.GetObject())) {
    const std::vector<Rect*> children = Adopt(rect.GetObject());
    return layout->kind == Kind::grid ? layout->ArrangeGrid(rect, children) : layout->ArrangeLine(rect, children);
  }
  const Label* label = rect.fit == Rect::Fit::none ? nullptr : rect.GetObject().Peek<Label>();
  // A label free in width is measured without wrapping; otherwise its height follows from the
  // width it has.
  if (label) FitTo(rect, label->PreferredSize(Fits(rect, 0) ? INFINITY : rect.Width()));
}

void Layout::ArrangeLine(Rect& rect, const std::vector<Rect*>& children) const {
  const int along = kind == Kind::row ? 0 : 1, across = 1 - along;
  const bool stretches = stretch && !Fits(rect, across);
  Vec2 content;
  float shares = 0;
  for (Rect* child : children) {
    // The axes on which this layout itself sets the child's extent, by growing or by stretching.
    const glm::bvec2 given =
        along == 0 ? glm::bvec2(child->grow > 0, stretches) : glm::bvec2(stretches, child->grow > 0);
    for (const int axis : {0, 1}) {
      if (given[axis] || child->Size()[axis] > 0) continue;
      // A child with no extent of its own on an axis would stay invisible, so it is marked to fit
      // its content there.
      child->fit = static_cast<Rect::Fit>(static_cast<int>(child->fit) | 1 << axis);
    }
    // Stretching comes before Arrange, because a wrapped label's height depends on its width.
    if (stretches) SetExtent(*child, across, (rect.Size() - padding.Total())[across]);
    shares += child->grow;
    if (child != children.front()) content[along] += spacing[along];
    if (child->grow > 0) continue;
    Arrange(*child);
    content[along] += child->Size()[along];
  }
  // In a row with 380 inside the padding, two spacings of 10 and a fixed child of 100 leave 260;
  // children that grow by 1 and 3 get 65 and 195.
  const float spare = std::max(0.f, (rect.Size() - padding.Total() - content)[along]);
  for (Rect* child : children) {
    if (child->grow > 0) {
      SetExtent(*child, along, spare * child->grow / shares);
      Arrange(*child);
      content[along] += child->Size()[along];
    }
    content[across] = std::max(content[across], child->Size()[across]);
  }
  FitTo(rect, content + padding.Total());

  // Measured again, since FitTo may just have changed the rectangle's size.
  const Vec2 room = rect.Size() - padding.Total(), lean = FromTopLeft(align);
  Vec2 cursor(padding.left, padding.top);
  cursor[along] += (room - content)[along] * lean[along];
  for (Rect* child : children) {
    Vec2 corner = cursor;
    corner[across] += (room - child->Size())[across] * lean[across];
    Put(*child, corner);
    cursor[along] += child->Size()[along] + spacing[along];
  }
}

void Layout::ArrangeGrid(Rect& rect, const std::vector<Rect*>& children) const {
  const Vec2 step = cell + spacing;
  const int count = static_cast<int>(children.size());
  // The last column needs no spacing after it, so one is added back: 310 of room with cells of 100
  // and spacing 5 gives 315 / 105, three columns. The 0.01 keeps rounding from losing one.
  const int fitting = FloorToInt((rect.Width() - padding.Total().x + spacing.x + 0.01f) / step.x);
  const int perRow = columns > 0 ? columns : std::max(fitting, 1);
  // Seven children at three per row make three rows; with no children the negative spacing is
  // raised to zero.
  const Vec2 content = glm::max(Vec2(std::min(count, perRow), (count + perRow - 1) / perRow) * step - spacing, 0.f);
  FitTo(rect, content + padding.Total());
  const Vec2 origin = Vec2(padding.left, padding.top) + (rect.Size() - padding.Total() - content) * FromTopLeft(align);
  for (int i = 0; i < count; ++i) {
    children[i]->SetSize(cell);
    Arrange(*children[i]);
    Put(*children[i], origin + Vec2(i % perRow, i / perRow) * step);
  }
}

}  // namespace df
