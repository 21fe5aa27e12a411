#pragma once

#include <vector>

#include "platform/render/renderer.h"

namespace df {

/// One form of a mesh, used up to a distance from the camera. The quality level and the LOD bias scale the distances.
struct MeshLevel {
  static constexpr float kAnyDistance = 1e9f;

  std::shared_ptr<const Mesh> mesh;
  float distance = kAnyDistance;
};

/// Draws a rigid mesh at its object: a whole model, one node of a model, or meshes made at run time. Renderers of the
/// same mesh share their draw calls.
///
///     "MeshRenderer": {"model": "props/well", "farModel": "props/well_far", "farDistance": 80}
///
/// That is the light way to show a model whose parts never move. For one whose parts do, an object's key
/// `"model": "props/door"` makes a child object of each node, with the renderers it needs.
class MeshRenderer final : public Renderer {
 public:
  static void Describe(Type<MeshRenderer>& type);

  const ModelRef& GetModel() const { return model; }

  /// With no node named, it draws the whole model.
  void SetModel(ModelRef newModel, std::string newNode = {});

  /// Meshes made at run time, which a copy of the object does not take along. Levels go from near to far, measured to
  /// the nearest point of the first one's bounds, and nothing is drawn beyond the last.
  void SetMesh(std::shared_ptr<const Mesh> mesh) { SetLevels({{std::move(mesh)}}); }
  void SetLevels(std::vector<MeshLevel> newLevels);

  /// The mesh of its first level, if it has any. This loads its model.
  std::shared_ptr<const Mesh> NearestMesh();

 private:
  friend class WaterSurface;

  Bounds ComputeBounds() override;
  void Submit(DrawList& list) override;
  void LoadLevels();

  ModelRef model;
  std::string node;
  ModelRef farModel;
  float farDistance = 60;

  std::vector<MeshLevel> levels;
  Mat4 matrix{1};
  Bounds bounds;
  bool water = false;
};

}  // namespace df
