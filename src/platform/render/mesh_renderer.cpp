/*
 * Keeps a list of meshes by distance and submits the first whose limit covers the distance to the
 * camera. The list is handed in, or filled from the model when the bounds or the nearest mesh are
 * first asked for. ComputeBounds stores the matrix and bounds that Submit reads, so it has to run
 * first.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/draw_list.h"

namespace df {

REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Describe(Type<MeshRenderer>& type) {
  type.Base<Renderer>();
  type.Field("model", &MeshRenderer::model);
  type.Field("node", &MeshRenderer::node);
  type.Field("farModel", &MeshRenderer::farModel);
  type.Field("farDistance", &MeshRenderer::farDistance);
}

void MeshRenderer::SetModel(ModelRef newModel, std::string newNode) {
  // This clears the old model and far model too, so it must come before the new model is stored.
  SetLevels({});
  model = std::move(newModel);
  node = std::move(newNode);
}

void MeshRenderer::SetLevels(std::vector<MeshLevel> newLevels) {
  levels = std::move(newLevels);
  model = farModel = {};
  BoundsChanged();
}

void MeshRenderer::LoadLevels() {
  const auto named = [this](const Model::Node& other) { return other.mesh && other.name == node; };
  const auto found = std::ranges::find_if(model->nodes, named);
  if (!node.empty() && found == model->nodes.end()) throw DataError(model.FileName() + ": has no mesh " + node);
  // With a far model and a distance of 80, the near mesh serves up to 80 and the far one beyond.
  levels = {{node.empty() ? model->whole : found->mesh, farModel ? farDistance : MeshLevel::kAnyDistance}};
  if (farModel) levels.push_back({farModel->whole});
}

std::shared_ptr<const Mesh> MeshRenderer::NearestMesh() {
  if (levels.empty() && model) LoadLevels();
  return levels.empty() ? nullptr : levels.front().mesh;
}

Bounds MeshRenderer::ComputeBounds() {
  if (levels.empty() && model) LoadLevels();
  matrix = GetObject().WorldMatrix();
  const bool hasMesh = !levels.empty() && levels.front().mesh && !levels.front().mesh->bounds.Empty();
  return bounds = hasMesh ? levels.front().mesh->bounds.Transformed(matrix) : Bounds();
}

void MeshRenderer::Submit(DrawList& list) {
  // At detail 2, a mesh 100 away counts as 50 away and still uses a level that ends at 60.
  const float distance = list.GetView().DistanceTo(bounds) / list.GetView().detail;
  const auto level = std::ranges::find_if(levels, [&](const MeshLevel& each) { return distance <= each.distance; });
  if (level == levels.end() || !level->mesh) return;
  MeshDraw draw = DrawOf(level->mesh, matrix);
  draw.water = water;
  list.Add(draw);
}

}  // namespace df
