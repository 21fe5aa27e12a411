#include "platform/render/skinned_mesh_renderer.h"

#include "platform/render/draw_list.h"

namespace df {

REGISTER_COMPONENT(SkinnedMeshRenderer);

void SkinnedMeshRenderer::Describe(Type<SkinnedMeshRenderer>& type) {
  type.Base<Renderer>();
  type.Field("model", &SkinnedMeshRenderer::model);
  type.Field("node", &SkinnedMeshRenderer::node);
  type.Field("skeleton", &SkinnedMeshRenderer::skeleton);
  type.Field("reach", &SkinnedMeshRenderer::reach);
}

void SkinnedMeshRenderer::SetModel(ModelRef newModel, std::string newNode) {
  Unbind();
  model = std::move(newModel);
  node = std::move(newNode);
}

void SkinnedMeshRenderer::SetSkeleton(Ref<Object> root) {
  Unbind();
  skeleton = std::move(root);
}

void SkinnedMeshRenderer::Unbind() {
  parts.clear();
  BoundsChanged();
}

Ref<Object> SkinnedMeshRenderer::FindSkeleton(std::string_view joint) const {
  Object* root = skeleton ? skeleton.Get() : &GetObject();
  while (root && !root->FindInTree(joint)) root = root->Parent();
  return root;
}

void SkinnedMeshRenderer::Bind() {
  for (const Model::Node& candidate : model->nodes) {
    if (!candidate.IsDrawn() || candidate.skin < 0 || (!node.empty() && candidate.name != node)) continue;
    Part& part = parts.emplace_back(Part{&candidate});
    const std::vector<int>& joints = model->skins[candidate.skin].joints;
    const Ref<Object> root = FindSkeleton(model->nodes[joints.front()].name);
    if (!root) continue;
    for (const int joint : joints) part.bones.push_back(root->FindInTree(model->nodes[joint].name));
  }
  if (parts.empty()) throw DataError(fmt::format("{}: has no skinned mesh {}", model.FileName(), node));
}

Bounds SkinnedMeshRenderer::ComputeBounds() {
  if (!model) return {};
  if (parts.empty()) Bind();
  Bounds rest;
  for (const Part& part : parts) rest.Add(part.node->mesh->bounds);
  return Bounds{rest.min - reach, rest.max + reach}.Transformed(GetObject().WorldMatrix());
}

void SkinnedMeshRenderer::Submit(DrawList& list) {
  const Mat4 matrix = GetObject().WorldMatrix();
  for (const Part& part : parts) {
    const std::vector<Mat4>& inverseBinds = model->skins[part.node->skin].inverseBinds;
    std::array<MeshInstance::Rows, Model::kMaxJoints> joints;
    for (std::size_t i = 0; i < part.bones.size(); ++i) {
      joints[i] = MeshInstance::RowsOf(part.bones[i] ? part.bones[i]->WorldMatrix() * inverseBinds[i] : matrix);
    }
    MeshDraw draw = DrawOf(part.node->mesh, matrix);
    draw.joints = std::span(joints).first(part.bones.size());
    list.Add(draw);
  }
}

}  // namespace df
