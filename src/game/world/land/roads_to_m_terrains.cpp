/*
 * Sorts hand-made roads under the ground pieces below them, using downward rays to find the piece
 * and a named holder child to collect them. `PlaceRoads` fills the holders, `BakeRoads` merges
 * what they hold into one mesh for each piece, and `GetRoadsBack` empties them again. For fences
 * the order is `MarkAllFences` and then `PlaceFences`, which relies on the markers and destroys
 * the old roads.
 */
#include "game/world/land/roads_to_m_terrains.h"

#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

constexpr float kRayStart = 10;
constexpr float kRayLength = 100;

// Creates the child when it is absent, so even asking for a holder can add an empty object to the
// terrain.
Object& ChildNamed(Object& parent, const std::string& name) {
  const Ref<Object> child = parent.Find(name);
  return child ? *child : Object::Create(name, &parent);
}

std::shared_ptr<const Mesh> MeshOf(const Object& object) {
  MeshRenderer* renderer = object.Peek<MeshRenderer>();
  return renderer ? renderer->NearestMesh() : nullptr;
}

}  // namespace

REGISTER_COMPONENT(TransferObjectMarker);
REGISTER_COMPONENT(SecondPoint);
REGISTER_COMPONENT(RoadsToMTerrains);

void SecondPoint::Describe(Type<SecondPoint>& type) {
  type.Field("secondPoint", &SecondPoint::secondPoint);
  type.Field("secondPointPos", &SecondPoint::secondPointPos);
}

void RoadsToMTerrains::Describe(Type<RoadsToMTerrains>& type) {
  type.Field("holderName", &RoadsToMTerrains::holderName);
  type.Field("sideObjectsNames", &RoadsToMTerrains::sideObjectsNames);
  type.Field("selectedObjects", &RoadsToMTerrains::selectedObjects);
  type.Field("byFirstHit", &RoadsToMTerrains::byFirstHit);
  type.Field("groundLayer", &RoadsToMTerrains::groundLayer);
}

Ref<Object> RoadsToMTerrains::GetMTerrain(Vec3 position) const {
  // Starting 10 above lets a road that is sunk slightly into the ground still find it. From a
  // height of 5 the ray runs from 15 down to -85.
  const auto hit = Physics::Raycast(position + kUp * kRayStart, kDown, kRayLength, groundLayer);
  return hit ? Ref<Object>(hit->GetObject()) : nullptr;
}

Object& RoadsToMTerrains::GetRoadHolder(Object& terrain) const { return ChildNamed(terrain, holderName); }

std::vector<Ref<Object>> RoadsToMTerrains::GetAllMTerrains() {
  std::vector<Ref<Object>> terrains;
  for (const Ref<Object>& root : Scenes::Roots()) {
    root->ForEachInTree([&terrains](Object& object) {
      if (object.Name().find("LODMeshTerrain_") != std::string::npos) terrains.emplace_back(object);
    });
  }
  Log::Message("{} mesh terrain parents found", terrains.size());
  return terrains;
}

// Compares the ground under each point with the first one found. A point with no ground is logged
// and passed over, so hits on A, nothing and A give true, A and B give false, and no hit at all
// gives false.
bool RoadsToMTerrains::IsOneParent(std::span<const Vec3> vertices, const Object& child) const {
  Ref<Object> found;
  for (const Vec3& vertex : vertices) {
    const Ref<Object> terrain = GetMTerrain(child.ToWorld(vertex));
    if (!terrain) {
      Log::Error("Cant hit raycast on : {}", child.Name());
      continue;
    }
    if (found && found != terrain) return false;
    found = terrain;
  }
  return static_cast<bool>(found);
}

void RoadsToMTerrains::PlaceRoads() {
  if (selectedObjects) return;
  for (const Ref<Object>& road : GetObject().Children()) {
    // Roads without a mesh or without vertices have no point to test, and stay where they are.
    const auto mesh = MeshOf(*road);
    if (!mesh || mesh->vertices.empty()) continue;
    std::vector<Vec3> vertices;
    for (const Mesh::Vertex& vertex : mesh->vertices) vertices.push_back(vertex.position);
    if (!byFirstHit && !IsOneParent(vertices, *road)) continue;
    // The first vertex decides the piece in both modes. It may be one that `IsOneParent` passed
    // over for want of ground, and then the road is not moved.
    if (const Ref<Object> terrain = GetMTerrain(road->ToWorld(vertices.front())))
      road->SetParent(&GetRoadHolder(*terrain));
  }
}

void RoadsToMTerrains::BakeRoads() {
  for (const Ref<Object>& terrain : GetAllMTerrains()) {
    auto combined = std::make_shared<Mesh>();
    // Pieces go from their own space to the world and then into the terrain's, because the merged
    // mesh becomes a descendant of the terrain. With no rotation or scale, a piece at x 130 on a
    // terrain at x 100 ends up at 30.
    const Mat4 intoTerrain = glm::inverse(terrain->WorldMatrix());
    GetRoadHolder(*terrain).ForEachInTree([&](const Object& piece) {
      if (const auto mesh = MeshOf(piece)) combined->Append(*mesh, intoTerrain * piece.WorldMatrix());
    });
    // A terrain whose holder has no geometry gets no baked object.
    if (combined->indices.empty()) continue;
    Object::Create("Roads", &ChildNamed(*terrain, "BAKED_ROADS_HOLDER")).Add<MeshRenderer>().SetMesh(combined);
  }
}

void RoadsToMTerrains::GetRoadsBack() {
  for (const Ref<Object>& terrain : GetAllMTerrains()) {
    // This takes everything directly under the holder, so fences put there by `PlaceFences` come
    // back too, as direct children of this object and not of a road.
    for (const Ref<Object>& road : GetRoadHolder(*terrain).Children()) road->SetParent(&GetObject());
  }
}

void RoadsToMTerrains::MarkAllFences() {
  const auto isFence = [this](const Ref<Object>& side) {
    return std::ranges::count(sideObjectsNames, side->Name()) > 0;
  };
  for (const Ref<Object>& road : GetObject().Children()) {
    // One child with a listed name is enough to have all the road's children marked. `PlaceFences`
    // destroys the road, and an unmarked child would go with it.
    if (std::ranges::none_of(road->Children(), isFence)) continue;
    for (const Ref<Object>& side : road->Children()) {
      // A marker that is already there is kept, along with the parent it recorded, so the marking
      // can be repeated.
      if (!side->Get<TransferObjectMarker>()) side->Add<TransferObjectMarker>().oldParentToRemove = road;
    }
  }
}

void RoadsToMTerrains::PlaceFences() {
  // The parents are destroyed after the loop because several markers can share a road, and
  // destroying it early would take along side objects not yet moved.
  std::vector<Ref<Object>> oldParents;
  for (const auto& marker : GetObject().GetAllInTree<TransferObjectMarker>()) {
    oldParents.push_back(marker->oldParentToRemove);
    if (const Ref<Object> terrain = GetMTerrain(marker->Position())) {
      marker->GetObject().SetParent(&GetRoadHolder(*terrain));
    } else {
      Log::Error("MTerrains not found");
    }
  }
  for (const Ref<Object>& parent : oldParents) {
    // The list can name the same road many times; the test passes over those that are already
    // gone.
    if (parent) parent->DestroyNow();
  }
}

}  // namespace df
