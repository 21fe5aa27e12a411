/*
 * Builds small scenes in the current peer and works on the object trees in them. The adding
 * functions create a named object, place it and give it what it shows, and they return a reference
 * to something the scene holds. Posing writes local transforms straight into the nodes, while
 * measuring reads world matrices and boxes as they stand, so a tree has to be placed before it is
 * measured.
 */
#include "rig/stage.h"

#include "platform/render/mesh_renderer.h"
#include "platform/render/model_objects.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace df {

Light& Stage::AddSun(float yaw) {
  constexpr float kElevation = 24;
  Object& object = Object::Create("Sun");
  object.SetEuler({kElevation, yaw, 0});
  Light& sun = object.Add<Light>();
  sun.kind = Light::Kind::directional;
  sun.color = {1, 0.85f, 0.6f};
  return sun;
}

Object& Stage::AddGround(float height) {
  constexpr ColorBytes kSnow{235, 240, 246};
  constexpr float kTile = 40;
  constexpr int kTilesOut = 20;
  auto mesh = std::make_shared<Mesh>();
  for (int z = -kTilesOut; z < kTilesOut; ++z) {
    for (int x = -kTilesOut; x < kTilesOut; ++x) {
      // Tile indices run from -20 to 19 and corners reach one further, so the ground spans -800 to
      // 800 on both axes, centred on its object.
      const auto corner = [&](int right, int ahead) { return Vec3(x + right, 0, z + ahead) * kTile; };
      mesh->AddQuad(corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0), kSnow);
    }
  }
  Object& ground = Object::Create("Ground");
  ground.SetPosition(kUp * height);
  MeshRenderer& renderer = ground.Add<MeshRenderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.shadows = Renderer::Shadows::off;
  return ground;
}

Camera& Stage::AddCamera(Vec3 position, float yaw, float pitch) {
  Object& object = Object::Create("Camera");
  object.SetPose(position, FromEuler(pitch, yaw, 0));
  return object.Add<Camera>();
}

Object& Stage::AddModel(const std::string& name, Vec3 position, float yaw) {
  Object& object = Object::Create(name);
  object.SetPose(position, FromEuler(0, yaw, 0));
  AddModelObjects(object, ModelRef(name));
  return object;
}

void Stage::Pose(Object& root, const Clip& clip, float seconds) {
  for (const Clip::Track& track : clip.tracks) {
    const Ref<Object> node = root.FindInTree(track.node);
    // A clip may name nodes that this tree lacks; their tracks are skipped.
    if (!node) continue;
    // An empty channel leaves that part of the node as it was, so what an earlier pose set there
    // stays.
    if (!track.position.Empty()) node->SetLocalPosition(track.position.Sample(seconds));
    if (!track.rotation.Empty()) node->SetLocalRotation(track.rotation.Sample(seconds));
    if (!track.scale.Empty()) node->SetLocalScale(track.scale.Sample(seconds));
  }
}

Bounds Stage::Measure(const Object& root) {
  // This stays a default Bounds if nothing below the root is running or has a box.
  Bounds all;
  for (const Ref<Renderer>& renderer : root.GetAllInTree<Renderer>()) {
    if (!renderer->Running()) continue;
    // A skin with a model is measured by the model's own box, carried along by the object's world
    // matrix, not by where its bones are now.
    const auto skinned = renderer.As<SkinnedMeshRenderer>();
    const Bounds own = skinned && skinned->GetModel()
                           ? skinned->GetModel()->whole->bounds.Transformed(renderer->GetObject().WorldMatrix())
                           : renderer->WorldBounds();
    if (!own.Empty()) all.Add(own);
  }
  return all;
}

}  // namespace df
