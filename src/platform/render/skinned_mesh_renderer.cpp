#include "platform/render/skinned_mesh_renderer.h"

#include "platform/render/draw_list.h"
#include "platform/render/render_world.h"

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
  posedIn = 0;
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
  rest = {};
  for (const Part& part : parts) rest.Add(part.node->mesh->bounds);
  return Bounds{rest.min - reach, rest.max + reach}.Transformed(GetObject().WorldMatrix());
}

/// The joints stand still while a frame is planned, so that its views (the camera's and the shadows') share them.
void SkinnedMeshRenderer::Stand() {
  const std::uint64_t frame = RenderWorld::Current().Frame();
  if (std::exchange(posedIn, frame) == frame) return;
  matrix = GetObject().WorldMatrix();
  const float scale = std::max({Length(Vec3(matrix[0])), Length(Vec3(matrix[1])), Length(Vec3(matrix[2]))});
  for (Part& part : parts) {
    const Model::Skin& skin = model->skins[part.node->skin];
    part.joints.resize(part.bones.size());
    // The box of the joints as they stand now holds the body more closely than the one it was sorted by, which
    // allows for any pose; a body beside or behind the camera is left out by it.
    Bounds posed;
    bool loose = false;
    for (std::size_t i = 0; i < part.bones.size(); ++i) {
      if (!part.bones[i]) {
        part.joints[i] = MeshInstance::RowsOf(matrix);
        loose = true;
        continue;
      }
      const Mat4 bone = part.bones[i]->WorldMatrix();
      part.joints[i] = MeshInstance::RowsOf(bone * skin.inverseBinds[i]);
      posed.Add(Vec3(bone[3]));
    }
    part.posed = loose || posed.Empty() ? Bounds{rest.min - reach, rest.max + reach}.Transformed(matrix)
                                        : Bounds{posed.min - skin.reach * scale, posed.max + skin.reach * scale};
  }
}

void SkinnedMeshRenderer::Submit(DrawList& list) {
  const View& view = list.GetView();
  Stand();
  for (const Part& part : parts) {
    if (!view.frustum.Touches(part.posed)) continue;

    // The level is chosen by the camera's eye, also for a shadow, so that a body and its shadow match; a shadow
    // shows none of what the first level leaves out.
    const float distance = view.DistanceTo(part.posed) / view.detail;
    const std::vector<Model::Level>& levels = part.node->levels;
    const bool coarser = view.forShadows && !levels.empty();
    MeshDraw draw = DrawOf(part.node->MeshAt(coarser ? std::max(distance, levels.front().distance) : distance), matrix);
    draw.joints = part.joints;
    list.Add(draw);
  }
}

}  // namespace df
