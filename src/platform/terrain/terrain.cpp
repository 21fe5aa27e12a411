/*
 * Turns a baked terrain file into a height field, trunks, road colliders, ground meshes and
 * batches of trees and details. Reload decodes the file and sets the height field and trunks at
 * once. Without a window it adds the roads there and then; with one, a worker builds roads and
 * meshes, and its continuation attaches them through AddRoads and Show. The child objects are
 * listed in `parts`, which the next Reload destroys, while the collider is used again.
 */
#include "platform/terrain/terrain.h"

#include "platform/core/content.h"
#include "platform/core/workers.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/window.h"
#include "platform/terrain/terrain_mesh.h"

namespace df {
namespace {

using Surface = TerrainData::Marking::Surface;

struct GroundLevel {
  int step;
  float distance;
};

constexpr int kChunkCells = 32;
// Ordered from near to far, and the last entry has no limit: ground 200 away falls to step 2,
// ground 1000 away to step 4.
constexpr GroundLevel kGroundLevels[]{{1, 130}, {2, 300}, {4, MeshLevel::kAnyDistance}};
constexpr GroundLevel kImpostorLevels[]{{4, 450}, {8, MeshLevel::kAnyDistance}};

// Keeps the order and the number of the prototypes, even of one without levels, because an
// instance's `prototypeIndex` becomes its kind in the batch. Each level needs its model set.
std::vector<InstanceBatch::Kind> KindsOf(const std::vector<Vegetation::Prototype>& prototypes) {
  std::vector<InstanceBatch::Kind> kinds;
  for (const Vegetation::Prototype& prototype : prototypes) {
    InstanceBatch::Kind& kind = kinds.emplace_back();
    for (const Vegetation::Level& level : prototype.levels) kind.push_back({level.model->whole, level.distance});
  }
  return kinds;
}

// Walks the field in squares of `cells`, x first: 64 cells in squares of 32 give chunks at (0,0),
// (32,0), (0,32) and (32,32). Each gets one mesh for each level.
std::vector<std::vector<MeshLevel>> BuildChunks(const TerrainData& data, std::span<const GroundLevel> levels,
                                                int cells) {
  std::vector<std::vector<MeshLevel>> chunks;
  for (int z = 0; z < data.field.cells; z += cells) {
    for (int x = 0; x < data.field.cells; x += cells) {
      std::vector<MeshLevel>& chunk = chunks.emplace_back();
      for (const auto& [step, distance] : levels) {
        chunk.push_back({std::make_shared<Mesh>(TerrainMesh::Chunk(data, {x, z}, cells, step)), distance});
      }
    }
  }
  return chunks;
}

}  // namespace

REGISTER_COMPONENT(Terrain);

/// The surface of the roads and the tracks, which tells what is underfoot.
struct Terrain::Road {
  Surface surface;
  std::shared_ptr<CollisionMesh> mesh;
};

// What the worker hands to the continuation. For an impostor only `chunks` is filled.
struct Terrain::Visuals {
  std::vector<std::vector<MeshLevel>> chunks;
  std::vector<TreeInstance> details;
  std::vector<Road> roads;
};

std::vector<Terrain::Road> Terrain::BuildRoads(const TerrainData& data) {
  std::vector<Road> roads;
  for (const Surface surface : {Surface::Asphalt, Surface::Dirt}) {
    Mesh mesh = TerrainMesh::Surface(data, surface);
    // A terrain without this surface gets no collider and no "Road" child for it.
    if (mesh.indices.empty()) continue;
    std::vector<Vec3> corners;
    // The corners keep the order of the vertices, so the mesh's indices still fit them.
    for (const Mesh::Vertex& vertex : mesh.vertices) corners.push_back(vertex.position);
    roads.push_back({surface, std::make_shared<CollisionMesh>(std::move(corners), std::move(mesh.indices))});
  }
  return roads;
}

void Vegetation::Level::Describe(Type<Level>& type) {
  type.Field("model", &Level::model);
  type.Field("distance", &Level::distance);
}

void Vegetation::Prototype::Describe(Type<Prototype>& type) {
  type.Field("name", &Prototype::name);
  type.Field("levels", &Prototype::levels);
  type.Field("trunkRadius", &Prototype::trunkRadius);
  type.Field("trunkHeight", &Prototype::trunkHeight);
}

void Vegetation::Describe(Type<Vegetation>& type) {
  type.Field("trees", &Vegetation::trees);
  type.Field("details", &Vegetation::details);
  type.Field("treeLayer", &Vegetation::treeLayer);
}

void Terrain::Describe(Type<Terrain>& type) {
  type.Field("file", &Terrain::file);
  type.Field("vegetation", &Terrain::vegetation);
  type.Field("impostor", &Terrain::impostor);
}

void Terrain::Reload() {
  // The list is emptied first, and a part that is already gone is passed over.
  for (const Ref<Object>& part : std::exchange(parts, {})) {
    if (part) part->DestroyNow();
  }
  // SetTrees and Show use `vegetation` without a test of their own.
  if (!vegetation) throw DataError(GetObject().Path() + ": a terrain needs its \"vegetation\"");
  // Shared, because the worker's job still reads it after Reload has returned.
  const auto data = std::make_shared<const TerrainData>(TerrainData::Decode(Content::Read(file), file));
  // Has to come before SetTrees, as Place multiplies positions by it.
  size = data->Size();
  if (!impostor) {
    // An impostor never gets a collider, and that is what makes SetTrees stop before the trunks.
    if (!collider) collider = GetObject().Add<HeightFieldCollider>();
    collider->SetField(std::make_shared<HeightField>(data->field));
  }
  SetTrees(data->trees);
  // Without a window only the roads are still to come, and they are added right below. With one,
  // Show sets this once the meshes are there.
  ready = !Window::IsOpen();
  if (ready) {
    if (!impostor) AddRoads(BuildRoads(*data));
    return;
  }
  // A client builds the roads' colliders with the pictures, away from its frames; it stands on the height field.
  Workers::Compute<Visuals>([data, far = impostor] {
    // The job works on its captured copies alone and leaves the component's members to the
    // continuation.
    const int cells = data->field.cells;
    // The whole field is one chunk. The empty details and roads let the continuation's AddRoads
    // add nothing and Show end after the trees.
    if (far) return Visuals{BuildChunks(*data, kImpostorLevels, cells), {}, {}};
    // A field smaller than a chunk becomes one chunk of its own size: 20 cells give one of 20, not
    // 32.
    return Visuals{BuildChunks(*data, kGroundLevels, std::min(kChunkCells, cells)), data->details, BuildRoads(*data)};
  }).Then(this, [this](const Visuals& visuals) {
    AddRoads(visuals.roads);
    Show(visuals);
  });
}

// Everything that Reload must clear away later is made here, since only the objects in `parts` are
// destroyed.
Object& Terrain::AddPart(std::string name, int layer) {
  Object& part = Object::Create(std::move(name), &GetObject());
  part.SetLayer(layer);
  parts.emplace_back(part);
  return part;
}

void Terrain::AddRoads(const std::vector<Road>& roads) {
  for (const Road& road : roads) {
    Object& part = AddPart("Road", GetObject().Layer());
    // The tag is the enumerator's name, so renaming a Surface value changes what is found
    // underfoot.
    part.SetTag(std::string(EnumName(road.surface)));
    part.Add<MeshCollider>().SetMesh(road.mesh);
  }
}

void Terrain::Show(const Visuals& visuals) {
  ready = true;
  for (const std::vector<MeshLevel>& levels : visuals.chunks) {
    MeshRenderer& ground = AddPart("Ground", GetObject().Layer()).Add<MeshRenderer>();
    ground.shadows = Renderer::Shadows::off;
    ground.SetLevels(levels);
  }
  treeBatch = AddPart("Trees", vegetation->treeLayer).Add<InstanceBatch>();
  treeBatch->SetKinds(KindsOf(vegetation->trees));
  // Takes the member `trees`, not the worker's data, so a list given to SetTrees while the job ran
  // is the one shown.
  treeBatch->SetInstances(Place(trees, vegetation->trees.size()));
  if (visuals.details.empty()) return;
  InstanceBatch& details = AddPart("Details", vegetation->treeLayer).Add<InstanceBatch>();
  details.SetKinds(KindsOf(vegetation->details));
  details.SetInstances(Place(visuals.details, vegetation->details.size()));
}

// Scales positions from 0..1 to the terrain's size: 0.5 on an axis of 1000 becomes 500, measured
// from its corner. Unknown prototypes are left out, so places in the result need not match those
// in `instances`.
std::vector<InstanceBatch::Instance> Terrain::Place(const std::vector<TreeInstance>& instances,
                                                    std::size_t kinds) const {
  std::vector<InstanceBatch::Instance> placed;
  for (const TreeInstance& each : instances) {
    // The cast turns a negative index into a huge one, so this one test refuses both ends.
    if (static_cast<std::size_t>(each.prototypeIndex) >= kinds) continue;
    placed.push_back({each.prototypeIndex, each.position * size, AngleAxis(each.rotation, kUp),
                      Vec3(each.widthScale, each.heightScale, each.widthScale), each.color});
  }
  return placed;
}

void Terrain::SetTrees(std::vector<TreeInstance> newTrees) {
  trees = std::move(newTrees);
  // Until Show has made the batch, storing the list is enough, as Show reads it.
  if (treeBatch) treeBatch->SetInstances(Place(trees, vegetation->trees.size()));
  if (!collider) return;
  std::vector<HeightFieldCollider::Trunk> trunks;
  for (const InstanceBatch::Instance& tree : Place(trees, vegetation->trees.size())) {
    // Place has dropped the indexes outside the list, so this one is within it.
    const Vegetation::Prototype& kind = vegetation->trees[tree.kind];
    // A radius of 0.3 on a tree with a width scale of 2 makes a trunk of 0.6.
    if (kind.trunkRadius > 0)
      trunks.push_back({tree.position, kind.trunkRadius * tree.scale.x, kind.trunkHeight * tree.scale.y});
  }
  collider->SetTrunks(std::move(trunks));
}

void Terrain::SetDrawn(bool drawn) {
  // Reaches the renderers that exist at the time of the call.
  for (const Ref<Renderer>& renderer : GetObject().GetAllInTree<Renderer>()) renderer->SetEnabled(drawn);
}

}  // namespace df
