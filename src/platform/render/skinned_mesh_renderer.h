#pragma once

#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"

namespace df {

/// Draws the skinned meshes of a model, bent by the objects that bear the names of its joints. They are looked for
/// below `skeleton`, or else below the nearest of this object and its ancestors that has them. So a garment or another
/// body only has to be put beside a figure's skeleton:
///
///     {"name": "Jacket", "components": {"SkinnedMeshRenderer": {"model": "clothes/parka"}}}
///
/// With no skeleton at all, it stands at rest. A mesh with coarser levels in its model changes to them with the
/// distance from the camera to the box around its joints as they stand.
class SkinnedMeshRenderer final : public Renderer {
 public:
  static void Describe(Type<SkinnedMeshRenderer>& type);

  SkinnedMeshRenderer() { figure = true; }

  const ModelRef& GetModel() const { return model; }

  /// With no node named, it draws every skinned mesh of the model.
  void SetModel(ModelRef newModel, std::string newNode = {});
  void SetSkeleton(Ref<Object> root);

 private:
  struct Part {
    const Model::Node* node;
    std::vector<Ref<Object>> bones;
    std::vector<MeshInstance::Rows> joints;  // into the world, as they stand in the frame `posedIn`
    Bounds posed;                            // round the joints as they stand
  };

  Bounds ComputeBounds() override;
  void Submit(DrawList& list) override;
  void OnAncestryChanged() override { Unbind(); }
  void Unbind();
  void Bind();
  Ref<Object> FindSkeleton(std::string_view joint) const;
  void Stand();

  ModelRef model;
  std::string node;
  Ref<Object> skeleton;
  float reach = 1.5f;  // how far beyond its shape at rest the bones may carry it

  std::vector<Part> parts;
  Bounds rest;     // of its meshes, in its object's space
  Mat4 matrix{1};  // of its object, in the frame `posedIn`
  std::uint64_t posedIn = 0;
};

}  // namespace df
