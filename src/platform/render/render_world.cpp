/*
 * Sorts renderers into square cells of ground and finds those a view can see. NoteChange only
 * queues a renderer; SortInChanged empties the queue, asks for the bounds and places each one,
 * before Gather or ReportVisibility reads the cells. A renderer stores its own slots in the queue
 * and in its cell, with -1 for none, so it is taken out without a search through either list. Code
 * that moves an element must therefore update the slot in the renderer it belongs to.
 */
#include "platform/render/render_world.h"

#include "platform/render/camera.h"
#include "platform/render/graphics.h"

namespace df {
namespace {

constexpr float kCellSize = 64;
constexpr float kFogReach = 2.4f;         // times the density's inverse: less than half a percent shows through
constexpr float kSmallestAngle = 0.006f;  // radians, about four pixels
constexpr float kPlainFieldOfView = 60;   // a narrower one magnifies, and so calls for more detail
constexpr float kGreatestMagnification = 3;
constexpr float kUnseenFigure = 1e6f;  // added to the distance of a figure out of view, whose shadow matters less

PeerLocal<RenderWorld> world;

std::int64_t CellAt(Vec3 point) {
  constexpr std::int64_t kRow = 1 << 24;
  // Height plays no part. The point (100, 5, 130) lies in column 1 of row 2, so its key is 2 *
  // 16777216 + 1. Rounding down keeps -10 in column -1, apart from column 0.
  return FloorToInt(point.z / kCellSize) * kRow + FloorToInt(point.x / kCellSize);
}

/// Takes an element out of a list whose order does not matter, and returns the one that took its place.
template <class T>
T* SwapOut(std::vector<T>& list, int slot) {
  list[slot] = list.back();
  list.pop_back();
  // Taking slot 1 from A, B, C, D leaves A, D, C and returns D. Taking the last slot moves nothing
  // and returns null.
  return slot < std::ssize(list) ? &list[slot] : nullptr;
}

}  // namespace

RenderWorld& RenderWorld::Current() { return world; }

View RenderWorld::ViewOf(const Camera& camera) {
  View view{.viewProjection = camera.ViewProjection(), .eye = camera.Position(), .rotation = camera.Rotation()};
  view.sortOpaque = camera.sortOpaque;
  view.frustum = Frustum(view.viewProjection);
  // A field of view of 30 doubles the detail and one of 20 or less triples it, while one wider
  // than 60 changes nothing.
  view.detail = Graphics::CurrentQuality().detail * Graphics::Settings().lodBias *
                std::clamp(kPlainFieldOfView / camera.fieldOfView, 1.f, kGreatestMagnification);
  view.smallestAngle = kSmallestAngle / view.detail;

  const float density = camera.studioLight ? 0 : Graphics::CurrentAtmosphere().fogDensity;
  // A fog density of 0.01 ends the view at 240, or at the far clip if that is nearer.
  const float reach = density > 0 ? std::min(camera.farClip, kFogReach / density) : camera.farClip;
  // A reach of -1 marks a layer the camera leaves out, and the loop below skips such layers so as
  // not to overwrite it.
  for (int layer = 0; layer < kLayerCount; ++layer) view.reach[layer] = camera.layers.Has(layer) ? reach : -1;
  for (const auto& [layer, distance] : camera.cullDistances) {
    if (camera.layers.Has(layer)) view.reach[layer] = view.ReachOf(layer, distance);
  }
  return view;
}

void RenderWorld::NoteChange(Renderer& renderer) {
  // However often a renderer changes before the next sorting, it is queued once.
  if (renderer.changedSlot >= 0) return;
  renderer.changedSlot = static_cast<int>(changed.size());
  changed.push_back(&renderer);
}

// Both the cells and the queue hold plain pointers, so a renderer has to be removed here before it
// is destroyed.
void RenderWorld::Remove(Renderer& renderer) {
  TakeOut(renderer);
  const int slot = std::exchange(renderer.changedSlot, -1);
  if (slot < 0) return;
  if (Renderer** moved = SwapOut(changed, slot)) (*moved)->changedSlot = slot;
}

RenderWorld::Cell* RenderWorld::FindCell(std::int64_t key) {
  const auto found = std::ranges::lower_bound(cells, key, {}, &std::pair<std::int64_t, Cell>::first);
  return found != cells.end() && found->first == key ? &found->second : nullptr;
}

RenderWorld::Cell& RenderWorld::CellFor(std::int64_t key) {
  auto found = std::ranges::lower_bound(cells, key, {}, &std::pair<std::int64_t, Cell>::first);
  // Inserting at the position found keeps the cells sorted, which the binary searches rely on. It
  // can also move the other cells, so no reference to one may be held across this call.
  if (found == cells.end() || found->first != key) found = cells.insert(found, {key, Cell()});
  return found->second;
}

void RenderWorld::TakeOut(Renderer& renderer) {
  const int slot = std::exchange(renderer.cellSlot, -1);
  if (slot < 0) return;
  // The result needs no check, because a slot of 0 or more means that the renderer's cell exists.
  const auto cell = std::ranges::lower_bound(cells, renderer.cell, {}, &std::pair<std::int64_t, Cell>::first);
  std::vector<Entry>& entries = cell->second.entries;
  if (Entry* moved = SwapOut(entries, slot)) moved->renderer->cellSlot = slot;
  if (entries.empty()) cells.erase(cell);
}

void RenderWorld::Place(Renderer& renderer, const Bounds& bounds) {
  // An empty box has nothing to show, and a centre that is not finite belongs to no square, so
  // neither stays in a cell.
  if (bounds.Empty() || !IsFinite(bounds.Center())) return TakeOut(renderer);
  const std::int64_t key = CellAt(bounds.Center());
  // Taking out may erase a cell and shift those after it, so the new cell is looked up only
  // afterwards.
  if (key != renderer.cell) TakeOut(renderer);
  Cell& cell = CellFor(key);
  if (renderer.cellSlot < 0) {
    renderer.cell = key;
    renderer.cellSlot = static_cast<int>(cell.entries.size());
    cell.entries.emplace_back();
  }
  cell.entries[renderer.cellSlot] = {bounds, &renderer};
  // Moves within the cell only widen its box. Too large a box costs a few more tests, but one too
  // small would hide renderers in Gather.
  cell.bounds.Add(bounds);
}

void RenderWorld::SortInChanged() {
  // The queue is swapped out first and each slot reset, so a renderer noted again while its bounds
  // are worked out joins a new queue and leaves this loop undisturbed.
  for (Renderer* renderer : std::exchange(changed, {})) {
    renderer->changedSlot = -1;
    try {
      Place(*renderer, renderer->WorldBounds());
    } catch (const std::exception& error) {
      Log::Error("{} cannot be drawn: {}", renderer->GetObject().Path(), error.what());
      // One renderer that fails is taken out and marked, and the rest are still sorted in.
      TakeOut(*renderer);
      renderer->broken = true;
    }
  }
}

bool RenderWorld::Sees(const View& view, const Entry& entry) {
  if (!view.frustum.Touches(entry.bounds)) return false;
  const Renderer& renderer = *entry.renderer;
  const float distance = view.DistanceTo(entry.bounds);
  return distance <= view.ReachOf(renderer.GetObject().Layer(), renderer.cullDistance) &&
         Length(entry.bounds.Size()) >= std::max(view.smallestSize, view.smallestAngle * distance) &&
         renderer.shadows != (view.forShadows ? Renderer::Shadows::off : Renderer::Shadows::only) &&
         renderer.dissolve < 1;
}

void RenderWorld::Gather(DrawList& list) {
  SortInChanged();
  const View& view = list.GetView();
  // The longest reach of all the layers, so that a cell is skipped only when it is too far for
  // each of them.
  const float reach = std::ranges::max(view.reach);
  // Outside shadow views -1 turns the limit off, and figures are submitted like the rest.
  const int figureShadows = view.forShadows ? Graphics::CurrentQuality().figureShadows : -1;
  // The figures whose shadows are limited: those in the camera's view come first, and the nearer first among them.
  std::vector<std::pair<float, Renderer*>> figures;
  for (const auto& [key, cell] : cells) {
    if (view.DistanceTo(cell.bounds) > reach || !view.frustum.Touches(cell.bounds)) continue;
    for (const Entry& entry : cell.entries) {
      if (!Sees(view, entry)) continue;
      if (figureShadows >= 0 && entry.renderer->figure) {
        // A figure in view at 90 sorts before one out of view at 5, which counts as 1000005.
        const float unseen = view.seen.Touches(entry.bounds) ? 0 : kUnseenFigure;
        figures.emplace_back(unseen + view.DistanceTo(entry.bounds), entry.renderer);
      } else {
        entry.renderer->Submit(list);
      }
    }
  }
  // With a limit of 4, ten figures give the first 4 and two give both. Only that front part needs
  // sorting.
  const auto nearest = figures.begin() + std::min<std::ptrdiff_t>(std::max(figureShadows, 0), std::ssize(figures));
  std::ranges::partial_sort(figures.begin(), nearest, figures.end(), {}, &std::pair<float, Renderer*>::first);
  for (auto figure = figures.begin(); figure != nearest; ++figure) figure->second->Submit(list);
  list.Sort();
}

void RenderWorld::ReportVisibility() {
  std::erase(watched, nullptr);
  if (watched.empty()) return;
  SortInChanged();
  std::vector<View> views;
  for (const Camera* camera : cameras) views.push_back(ViewOf(*camera));
  // Goes through a copy, so a change to `watched` during SetVisible cannot upset the loop. A
  // renderer may also be gone by its turn, hence the second test for null.
  for (const Ref<Renderer>& renderer : std::vector(watched)) {
    if (!renderer) continue;
    const auto sees = [&](const View& view) {
      return Sees(view, FindCell(renderer->cell)->entries[renderer->cellSlot]);
    };
    // The slot is tested first, because `sees` uses the cell without a check and a renderer that
    // is not placed has none.
    renderer->SetVisible(renderer->cellSlot >= 0 && std::ranges::any_of(views, sees));
  }
}

}  // namespace df
