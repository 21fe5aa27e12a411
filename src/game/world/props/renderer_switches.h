#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace df {

class MeshRenderer;
class ParticleSystem;

/// Lets scene events show and hide a set of meshes: those listed, or else all on and below its object.
class SetMeshRenderers final : public Component {
 public:
  static void Describe(Type<SetMeshRenderers>& type);

  void SetMRs(bool val);
  void FindAllMRenderers();

  bool status = false;  ///< as last set

 private:
  void OnStart() override;

  std::vector<Ref<MeshRenderer>> mRenderes;
};

/// Works many `SetMeshRenderers` at once.
class SettersControl final : public Component {
 public:
  static void Describe(Type<SettersControl>& type);

  void GetAllChilds() { res = GetObject().GetAllInTree<SetMeshRenderers>(); }
  void SetAllChilds(bool val);

 private:
  std::vector<Ref<SetMeshRenderers>> res;
};

/// Removes the particles that stray from a ball in front of "t".
class ParticlesOutsideBounds final : public Component {
 public:
  static void Describe(Type<ParticlesOutsideBounds>& type);

 private:
  void Update() override;

  Ref<Object> t;
  float DistanceToDestroy = 0;
  float offsetCenter = 0;
  Ref<ParticleSystem> cachedSystem;
};

}  // namespace df
