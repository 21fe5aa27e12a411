/*
 * Offers the ground of a height field as triangles and its trunks as capsules, near an area or
 * along a line. Ground and trunks are searched in the field's own space: the object's position is
 * taken off the area on the way in and added to the shapes on the way out. `SetField` has to come
 * first, as it also lays out the plots that `VisitTrunks` reads.
 */
#include "platform/physics/height_field_collider.h"

#include <numeric>

namespace df {
namespace {

/// Trunks are filed in this many plots along each side.
constexpr int kPlots = 64;

/// A ray is followed in strides of this length.
constexpr float kStride = 8;

}  // namespace

REGISTER_COMPONENT(HeightFieldCollider);

// The field may not be null or without heights, since `SetTrunks` reads their range at once. The
// old trunks go with the old field.
void HeightFieldCollider::SetField(std::shared_ptr<const HeightField> newField) {
  field = std::move(newField);
  SetTrunks({});
}

// A point beyond the field falls into the nearest edge plot, so a trunk there is still filed and
// found. On a field 128 wide, x = 101 gives plot 50.
IVec2 HeightFieldCollider::PlotOf(Vec3 localPoint) const {
  return glm::clamp(Vec2(localPoint.x, localPoint.z) * (kPlots / field->Size()), Vec2(0), Vec2(kPlots - 1));
}

void HeightFieldCollider::SetTrunks(std::vector<Trunk> newTrunks) {
  const auto [lowest, highest] = std::ranges::minmax(field->heights);
  localBounds = {{0, lowest, 0}, {field->Size(), highest, field->Size()}};
  const auto plotIndex = [this](const Trunk& trunk) { return PlotOf(trunk.foot).y * kPlots + PlotOf(trunk.foot).x; };
  plotStart.assign(kPlots * kPlots + 1, 0);
  for (const Trunk& trunk : newTrunks) {
    ++plotStart[plotIndex(trunk)];
    widestTrunk = std::max(widestTrunk, trunk.radius);
    localBounds.Add(Primitive::Capsule(trunk.foot, trunk.foot + kUp * trunk.height, trunk.radius).GetBounds());
  }
  // A counting sort: the sums give each plot's end, and filing the trunks counts each end down to
  // its start. Counts of 2, 0, 1 and the spare 0 become 2, 2, 3, 3 and finally 0, 2, 2, 3.
  std::partial_sum(plotStart.begin(), plotStart.end(), plotStart.begin());
  trunks.resize(newTrunks.size());
  for (const Trunk& trunk : newTrunks) trunks[--plotStart[plotIndex(trunk)]] = trunk;
  ShapeChanged();
}

Bounds HeightFieldCollider::WorldBounds() const { return {localBounds.min + Position(), localBounds.max + Position()}; }

void HeightFieldCollider::VisitNear(const Bounds& area, const Visitor& visit) const {
  const Bounds local{area.min - Position(), area.max - Position()};
  if (!field || !local.Overlaps(localBounds)) return;
  VisitGround(local, visit);
  VisitTrunks(local, visit);
}

void HeightFieldCollider::VisitAlong(Vec3 from, Vec3 to, const Visitor& visit) const {
  const Bounds bounds = WorldBounds();
  const Vec3 direction = Normalized(to - from);
  const float middle = Dot(bounds.Center() - from, direction), spread = Length(bounds.Size()) / 2;
  const float end = std::min(Distance(from, to), middle + spread);
  // Only the stretch within half a diagonal of the bounds' centre is followed. With the centre 100
  // ahead, a spread of 30 and a line of 500, the strides run from 70 to 130, the last one only
  // from 126. Bounds wholly behind `from` give an end below 0 and no stride.
  for (float start = std::max(0.f, middle - spread); field && start <= end; start += kStride) {
    Collider::VisitAlong(from + direction * start, from + direction * std::min(start + kStride, end), visit);
  }
}

void HeightFieldCollider::VisitGround(const Bounds& localArea, const Visitor& visit) const {
  constexpr float kSeam = 1e-3f;
  const auto cellOf = [this](Vec3 point) {
    return IVec2(
        glm::clamp(Vec2(point.x, point.z) / field->cellSize, Vec2(0), Vec2(static_cast<float>(field->cells - 1))));
  };
  const IVec2 first = cellOf(localArea.min), last = cellOf(localArea.max);
  const Vec3 origin = Position();
  for (int z = first.y; z <= last.y; ++z) {
    for (int x = first.x; x <= last.x; ++x) {
      const auto [low, high] =
          std::minmax({field->At(x, z), field->At(x + 1, z), field->At(x, z + 1), field->At(x + 1, z + 1)});
      // The seam keeps flat cells that just touch the area from being lost to rounding. The holes
      // come last because that test scans their whole list.
      if (high + kSeam < localArea.min.y || low - kSeam > localArea.max.y || field->HasHole(x, z)) continue;
      const auto& offsets = HeightField::CellTriangles(x, z);
      const auto corner = [&](int i) { return origin + field->Corner(x + offsets[i].x, z + offsets[i].y); };
      visit(Primitive::Triangle(corner(0), corner(1), corner(2)));
      visit(Primitive::Triangle(corner(3), corner(4), corner(5)));
    }
  }
}

void HeightFieldCollider::VisitTrunks(const Bounds& localArea, const Visitor& visit) const {
  // Trunks are filed by their foot alone, so the area is widened by the greatest radius to reach
  // those that lean in from a neighbouring plot.
  const IVec2 first = PlotOf(localArea.min - widestTrunk), last = PlotOf(localArea.max + widestTrunk);
  for (int z = first.y; z <= last.y; ++z) {
    // Plots of one row lie side by side in `trunks`, so one range covers them. The spare entry of
    // `plotStart` ends the very last plot.
    for (auto i = plotStart[z * kPlots + first.x]; i < plotStart[z * kPlots + last.x + 1]; ++i) {
      const Trunk& trunk = trunks[i];
      // The capsule starts a radius below the foot, so that it keeps its full width where the
      // ground falls away around it.
      const Vec3 foot = trunk.foot + kDown * trunk.radius, top = trunk.foot + kUp * trunk.height;
      if (!Primitive::Capsule(foot, top, trunk.radius).GetBounds().Overlaps(localArea)) continue;
      visit(Primitive::Capsule(Position() + foot, Position() + top, trunk.radius));
    }
  }
}

}  // namespace df
