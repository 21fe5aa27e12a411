/*
 * Builds a tree of objects that mirrors a model's nodes, each with its pose, scale and layer, and
 * registers the data key that does so.
 */
#include "platform/render/model_objects.h"

#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/object_builder.h"

namespace df {
namespace {

void ReadModelKey(Object& object, const DataReader& value) {
  const auto model = value.As<ModelRef>();
  try {
    AddModelObjects(object, model);
  } catch (const DataError& error) {
    value.Fail(error.what());
  }
}

[[maybe_unused]] const bool kRegistered = ObjectBuilder::RegisterKey("model", ReadModelKey);

}  // namespace

void AddModelObjects(Object& parent, const ModelRef& model) {
  std::vector<Object*> objects;
  for (const Model::Node& node : model->nodes) {
    // A negative parent means a root, which goes right below `parent`. Other nodes look up their
    // parent's object by index, so a parent must come before its children in the model.
    Object& object = Object::Create(node.name, node.parent < 0 ? &parent : objects[node.parent]);
    objects.push_back(&object);
    object.SetLayer(parent.Layer());
    object.SetLocalPose(node.position, node.rotation);
    object.SetLocalScale(node.scale);
    if (!node.IsDrawn()) continue;
    if (node.skin < 0) {
      object.Add<MeshRenderer>().SetModel(model, node.name);
    } else {
      object.Add<SkinnedMeshRenderer>().SetModel(model, node.name);
    }
  }
}

}  // namespace df
