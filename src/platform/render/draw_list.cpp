/*
 * Gathers what one view draws, as batches of mesh copies and as single quads, and then puts them
 * in drawing order. Plain copies of a mesh share a batch, found through `plainBatches`, while a
 * draw with anything special gets its own. Sorting comes after all adding, since it removes and
 * moves batches and the places in `plainBatches` then no longer hold. The lists inside the batches
 * are borrowed from a store for each thread and go back to it when a batch is dropped in sorting
 * or the draw list dies.
 */
#include "platform/render/draw_list.h"

#include <algorithm>

namespace df {
namespace {

// A glow adds its light, but also hides some of what is behind it, or it would not show against snow.
constexpr float kGlowCover = 0.7f;

bool SeeThrough(const DrawList::Batch& batch) {
  if (batch.water) return true;
  // A material given with the draw stands in for those of the mesh's sections, so only its own
  // blending counts.
  if (batch.material || batch.mesh->sections.empty()) return batch.material && batch.material->blend;
  return std::ranges::any_of(batch.mesh->sections, [](const Mesh::Section& section) { return section.material.blend; });
}

/// The room of the lists of copies that the draw lists of the frames before had. A frame fills hundreds of them for
/// each view, and growing each anew from nothing took more of the frame than filling them.
struct Spares {
  static constexpr std::size_t kMost = 2048;

  template <class T>
  static std::vector<T> Take(std::vector<std::vector<T>>& from) {
    if (from.empty()) return {};
    // Moving hands over the list's memory, and the emptied shell is then popped.
    std::vector<T> taken = std::move(from.back());
    from.pop_back();
    return taken;
  }

  template <class T>
  static void Keep(std::vector<T>& list, std::vector<std::vector<T>>& into) {
    // A list that never grew has no room worth keeping, and the cap bounds how many are held.
    if (list.capacity() == 0 || into.size() >= kMost) return;
    list.clear();
    into.push_back(std::move(list));
  }

  void Keep(DrawList::Batch& batch) {
    Keep(batch.instances, instances);
    Keep(batch.joints, joints);
  }

  std::vector<std::vector<MeshInstance>> instances;
  std::vector<std::vector<MeshInstance::Rows>> joints;
};

thread_local Spares spares;

float EdgeSharpness(const QuadStyle& style) {
  if (style.image || style.shape == QuadStyle::Shape::square) return 0;
  return style.shape == QuadStyle::Shape::soft ? 1 : 5;
}

}  // namespace

MeshInstance::Rows MeshInstance::RowsOf(const Mat4& matrix) {
  // glm stores columns, so the transpose is what makes each index a row; the fourth row is left
  // out.
  const Mat4 transposed = glm::transpose(matrix);
  return {transposed[0], transposed[1], transposed[2]};
}

void MeshInstance::Scale(float factor) {
  // The fourth number of a row is its translation, so the copy grows about its own origin: (1, 0,
  // 0, 7) by 2 becomes (2, 0, 0, 7).
  for (Vec4& row : rows) row *= Vec4(factor, factor, factor, 1);
}

DrawList::~DrawList() {
  for (Batch& batch : batches) spares.Keep(batch);
}

void DrawList::Add(const MeshDraw& draw) {
  if (draw.water && view.forShadows) return;
  const MeshInstance::Rows& rows = draw.instance.rows;
  // This is the determinant of the turning and scaling part; a scale of (-1, 1, 1) gives -1, which
  // reverses the winding of the triangles.
  const bool mirrored = Dot(rows[0], Cross(rows[1], rows[2])) < 0;
  const bool dissolving = draw.instance.dissolve > 0;
  if (!draw.material && draw.joints.empty() && !dissolving && !mirrored && !draw.water) {
    return InstancesOf(draw.mesh).push_back(draw.instance);
  }
  Batch& batch = batches.emplace_back(Batch{.mesh = draw.mesh,
                                            .material = draw.material,
                                            .instances = Spares::Take(spares.instances),
                                            .joints = Spares::Take(spares.joints),
                                            .dissolving = dissolving,
                                            .mirrored = mirrored,
                                            .water = draw.water});
  batch.instances.push_back(draw.instance);
  batch.joints.assign(draw.joints.begin(), draw.joints.end());
}

std::vector<MeshInstance>& DrawList::InstancesOf(const std::shared_ptr<const Mesh>& mesh) {
  // A new entry takes the place that the batch pushed next will have. The returned reference lasts
  // only until another batch is added, which may move them all.
  const auto [entry, isNew] = plainBatches.try_emplace(mesh.get(), batches.size());
  if (isNew) batches.push_back({.mesh = mesh, .instances = Spares::Take(spares.instances)});
  return batches[entry->second].instances;
}

void DrawList::AddQuad(Vec3 center, Vec3 right, Vec3 up, Color color, const QuadStyle& style) {
  const ColorBytes bytes = ColorBytes::From(color);
  const Vec3 fill(EdgeSharpness(style), style.glows ? kGlowCover : 1, !style.glows);
  // `right` and `up` reach from the centre to the edges, so the quad is twice as long as each.
  quads.push_back({{{{center - right - up, {0, 1}, bytes, fill},
                     {center - right + up, {0, 0}, bytes, fill},
                     {center + right + up, {1, 0}, bytes, fill},
                     {center + right - up, {1, 1}, bytes, fill}}},
                   style.image,
                   Distance(center, view.eye)});
}

void DrawList::AddBand(Vec3 from, Vec3 to, float width, Color color, const QuadStyle& style) {
  // Square to both the band and the line of sight, so that the band turns its width to the eye.
  const Vec3 across = Normalized(Cross(Normalized(to - from), Normalized(from - view.eye)));
  AddQuad((from + to) / 2.f, across * (width / 2), (to - from) / 2.f, color, style);
  // With one height for all corners, the shape varies across the band but not along it.
  for (QuadVertex& corner : quads.back().corners) corner.uv.y = 0.5f;
}

void DrawList::Sort() {
  const auto unseen = [](const Batch& batch) { return batch.instances.empty() || batch.mesh->indices.empty(); };
  for (Batch& batch : batches) {
    // The lists are saved before the erasing, which would free them with their batches.
    if (unseen(batch)) spares.Keep(batch);
  }
  std::erase_if(batches, unseen);
  for (Batch& batch : batches) {
    if (!view.sortOpaque && !SeeThrough(batch)) {
      // Zero keeps these in the order they were added, as the sort is stable, and ahead of
      // see-through batches farther off.
      batch.distance = 0;
      continue;
    }
    const Vec4 center(batch.mesh->bounds.Center(), 1);
    // The first copy alone stands for the whole batch.
    const MeshInstance::Rows& rows = batch.instances.front().rows;
    const Vec3 placed(glm::dot(rows[0], center), glm::dot(rows[1], center), glm::dot(rows[2], center));
    batch.distance = batch.water ? std::numeric_limits<float>::max() : Distance(placed, view.eye);
  }
  std::ranges::stable_sort(batches, {}, &Batch::distance);
  // Quads go from far to near, the reverse of the batches, so that nearer ones blend over those
  // behind.
  std::ranges::stable_sort(quads, std::greater(), &Quad::distance);
}

}  // namespace df
