#pragma once

#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"

namespace df {

class Camera;
class Light;

/// The inside of this folder: a peer's running cameras, lights and renderers, the last sorted into squares of ground.
/// A renderer that moves is only noted, and sorted in again when something is next drawn.
class RenderWorld {
 public:
  static RenderWorld& Current();
  static View ViewOf(const Camera& camera);

  void NoteChange(Renderer& renderer);
  void Remove(Renderer& renderer);

  /// Has every renderer in the list's view submit itself.
  void Gather(DrawList& list);

  void WatchVisibility(Renderer& renderer) { watched.emplace_back(renderer); }
  void ReportVisibility();

  /// Counts the frames planned. What a renderer works out once for all the views of a frame stands until it changes.
  std::uint64_t Frame() const { return frame; }
  void StartFrame() { ++frame; }

  std::vector<Camera*> cameras;
  std::vector<Light*> lights;

 private:
  struct Entry {
    Bounds bounds;
    Renderer* renderer;
  };

  struct Cell {
    Bounds bounds;  // grows until the cell is empty
    std::vector<Entry> entries;
  };

  static bool Sees(const View& view, const Entry& entry);
  Cell* FindCell(std::int64_t key);
  Cell& CellFor(std::int64_t key);
  void SortInChanged();
  void Place(Renderer& renderer, const Bounds& bounds);
  void TakeOut(Renderer& renderer);

  // By key, so that they are gone through in the same order however they came; a flat list is quicker to go through
  // for every view than a tree, and cells come and go far less often than they are looked at.
  std::vector<std::pair<std::int64_t, Cell>> cells;
  std::vector<Renderer*> changed;
  std::vector<Ref<Renderer>> watched;
  std::uint64_t frame = 0;
};

}  // namespace df
