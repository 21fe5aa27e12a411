/*
 * Shows and hides groups of meshes, and trims stray particles. SettersControl passes a value to
 * the setters in its list, and each of those hands it to its renderers and remembers it. The lists
 * are snapshots: objects added to the tree later are not in them until they are gathered again.
 */
#include "game/world/props/renderer_switches.h"

#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

namespace df {

REGISTER_COMPONENT(SetMeshRenderers);
REGISTER_COMPONENT(SettersControl);
REGISTER_COMPONENT(ParticlesOutsideBounds);

void SetMeshRenderers::Describe(Type<SetMeshRenderers>& type) {
  type.Field("mRenderes", &SetMeshRenderers::mRenderes);
  type.Operation("SetMRs", &SetMeshRenderers::SetMRs);
  type.Operation("FindAllMRenderers", &SetMeshRenderers::FindAllMRenderers);
}

void SetMeshRenderers::OnStart() {
  // A list filled in the scene is kept. While the list is still empty, SetMRs changes nothing but
  // the status.
  if (mRenderes.empty()) FindAllMRenderers();
}

void SetMeshRenderers::FindAllMRenderers() { mRenderes = GetObject().GetAllInTree<MeshRenderer>(); }

void SetMeshRenderers::SetMRs(bool val) {
  for (const Ref<MeshRenderer>& renderer : mRenderes) renderer->SetEnabled(val);
  status = val;
}

void SettersControl::Describe(Type<SettersControl>& type) {
  type.Field("res", &SettersControl::res);
  type.Operation("GetAllChilds", &SettersControl::GetAllChilds);
  type.Operation("SetAllChilds", &SettersControl::SetAllChilds);
}

void SettersControl::SetAllChilds(bool val) {
  for (const Ref<SetMeshRenderers>& setter : res) setter->SetMRs(val);
}

void ParticlesOutsideBounds::Describe(Type<ParticlesOutsideBounds>& type) {
  type.Field("t", &ParticlesOutsideBounds::t);
  type.Field("DistanceToDestroy", &ParticlesOutsideBounds::DistanceToDestroy);
  type.Field("offsetCenter", &ParticlesOutsideBounds::offsetCenter);
  type.Field("cachedSystem", &ParticlesOutsideBounds::cachedSystem);
}

void ParticlesOutsideBounds::Update() {
  // With an offset of 10 and a distance of 15, the ball reaches from 5 behind "t" to 25 ahead of
  // it.
  cachedSystem->KeepWithin(t->Position() + t->Forward() * offsetCenter, DistanceToDestroy);
}

}  // namespace df
