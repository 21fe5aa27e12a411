/*
 * Gathers what the scenes offer for a bake, has it baked on a worker or reads it from a file, and
 * hands the result to the NavWorld. Collect turns objects into plain shapes in world space, so
 * that BuildAll needs no scene. Baking only fills `data`; AddData must be called to install it.
 * Obstacles bypass the bake and report their boxes to the NavWorld directly.
 */
#include "platform/navigation/nav_surface.h"

#include "platform/core/content.h"
#include "platform/core/workers.h"
#include "platform/navigation/nav_world.h"
#include "platform/physics/height_field_collider.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

// A mirrored object has a negative scale, but half sizes must not be: size 2 at scale -3 gives 3.
Primitive BoxOn(const Object& object, Vec3 center, Vec3 size) {
  return Primitive::Box(object.ToWorld(center), object.Rotation(), glm::abs(size * object.Scale()) / 2.f);
}

std::shared_ptr<const NavData> BuildAll(const NavSources& sources, Bounds area) {
  Bounds extent;
  for (const Primitive& solid : sources.solids) extent.Add(solid.GetBounds());
  auto data = std::make_shared<NavData>();
  if (!extent.Overlaps(area)) return data;
  // Whole tiles are baked wherever the area and the solids meet: x from -10 to 70 takes in the
  // places -1, 0 and 1.
  const IVec2 first = NavData::PlaceOf(glm::max(area.min, extent.min)),
              last = NavData::PlaceOf(glm::min(area.max, extent.max));
  for (int z = first.y; z <= last.y; ++z) {
    for (int x = first.x; x <= last.x; ++x) {
      auto tile = NavBuilder::Build(sources.Around({x, z}), {x, z}, NavBuilder::kFineCell);
      if (tile) data->tiles.push_back(std::move(*tile));
    }
  }
  return data;
}

}  // namespace

REGISTER_COMPONENT(NavSurface);
REGISTER_COMPONENT(NavModifier);
REGISTER_COMPONENT(NavModifierVolume);
REGISTER_COMPONENT(NavLink);
REGISTER_COMPONENT(NavObstacle);

void NavSurface::Describe(Type<NavSurface>& type) {
  type.Field("bakedFile", &NavSurface::bakedFile);
  type.Field("layers", &NavSurface::layers);
}

void NavSurface::Collect(const Object& root, LayerMask layers, NavSources& into) {
  // Returning here leaves out everything below as well, whereas a layer that does not match leaves
  // out only the object's own colliders.
  if (!root.ActiveSelf() || root.Peek<NavModifier>()) return;
  for (const Ref<Collider>& collider : root.GetAll<Collider>()) {
    if (!collider->Enabled() || collider->IsTrigger() || !layers.Has(root.Layer())) continue;
    const bool isTerrain = static_cast<bool>(collider.As<HeightFieldCollider>());
    collider->VisitNear(collider->WorldBounds(), [&](const Primitive& piece) {
      // Of a terrain only the triangles of the ground are kept. Its trunks stay out of the mesh,
      // and agents edge around them as they walk.
      if (!isTerrain || piece.kind == Primitive::Kind::triangle) into.solids.push_back(piece);
    });
  }
  for (const auto& volume : root.GetAll<NavModifierVolume>())
    into.forbidden.push_back(BoxOn(root, volume->center, volume->size));
  for (const auto& link : root.GetAll<NavLink>())
    into.links.push_back({root.ToWorld(link->start), root.ToWorld(link->end), link->bothWays});
  for (int i = 0; i < root.ChildCount(); ++i) Collect(root.Child(i), layers, into);
}

void NavSurface::AddData() {
  if (!data) return;
  NavWorld::Current().Install(data);
  added = data.get();
}

void NavSurface::AddBakedData() {
  data = NavData::Decode(Content::Read(bakedFile), bakedFile);
  AddData();
}

void NavSurface::RemoveData() {
  // The mark is cleared in any case, but the mesh goes only if it is still the one added here, so
  // that data installed since by another surface stays.
  if (added && NavWorld::Current().Installed() == std::exchange(added, nullptr)) Navigation::RemoveAllData();
}

void NavSurface::BuildInBackground(const Bounds& area) {
  NavSources sources;
  // Collected before the work is handed over, so the worker touches no objects. Until it is done
  // `data` is null, and AddData does nothing.
  for (const Ref<Object>& root : Scenes::Roots()) Collect(*root, layers, sources);
  data = nullptr;
  Workers::Compute<std::shared_ptr<const NavData>>([sources = std::move(sources), area] {
    return BuildAll(sources, area);
  }).Then(this, [this](const std::shared_ptr<const NavData>& built) { data = built; });
}

void NavModifierVolume::Describe(Type<NavModifierVolume>& type) {
  type.Field("center", &NavModifierVolume::center);
  type.Field("size", &NavModifierVolume::size);
}

void NavLink::Describe(Type<NavLink>& type) {
  type.Field("start", &NavLink::start);
  type.Field("end", &NavLink::end);
  type.Field("bothWays", &NavLink::bothWays);
}

void NavObstacle::Describe(Type<NavObstacle>& type) {
  type.Field("center", &NavObstacle::center);
  type.Field("size", &NavObstacle::size);
}

void NavObstacle::SetBox(Vec3 newCenter, Vec3 newSize) {
  center = newCenter;
  size = newSize;
  Refresh();
}

void NavObstacle::OnEnable() {
  WatchPose();
  Refresh();
}

void NavObstacle::OnDisable() { Refresh(); }
// A move only books Refresh for the update phase. Refresh takes the booking off first, so it does
// not run again each frame, and a direct call makes a waiting one needless.
void NavObstacle::OnPoseChanged() { FrameLoop::On(Phase::update).Add(this, &NavObstacle::Refresh); }

void NavObstacle::Refresh() {
  FrameLoop::On(Phase::update).Remove(this);
  // While it is not running it passes no box, which withdraws the one it had.
  NavWorld::Current().SetObstacle(this, Running() ? std::optional(BoxOn(GetObject(), center, size)) : std::nullopt);
}

}  // namespace df
