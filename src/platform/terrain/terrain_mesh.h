#pragma once

#include "platform/model/mesh.h"
#include "platform/terrain/terrain_data.h"

/// Turns terrain data into meshes, in the terrain's space. Any thread may call these.
namespace df::TerrainMesh {

/// A square of `cells` from the cell `first`, using every `step`th corner, with its markings. A skirt hides the gaps
/// toward neighbours of another step.
Mesh Chunk(const TerrainData& data, IVec2 first, int cells, int step);

/// The markings with that surface, to collide with.
Mesh Surface(const TerrainData& data, TerrainData::Marking::Surface surface);

}  // namespace df::TerrainMesh
