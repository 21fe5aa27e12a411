#pragma once

#include <functional>

#include "platform/scene/component.h"

namespace df {

class NavSurface;

/// Objects that exist only to shape the navigation mesh, and are switched on only while it is baked.
class NavMeshBakeFix final : public Component {
 public:
  static void Describe(Type<NavMeshBakeFix>& type);

  void SetObjects(bool val);
  void EnableObjects() { SetObjects(true); }
  void DisableObjects() { SetObjects(false); }

 private:
  std::vector<Ref<Object>> objects;
};

/// The map's one navigation surface. A host installs the mesh that it has downloaded; a dedicated server has the baked
/// one from the start; a client needs none.
class MainSurface final : public Component {
 public:
  static void Describe(Type<MainSurface>& type);

  static inline PeerLocal<Ref<MainSurface>> Instance;

  /// Positions may be sampled.
  static inline PeerLocal<bool> surfaceLoaded;

  /// Installs the downloaded mesh, and sets `surfaceLoaded` even if there is none.
  void StartGenerating();
  void Clear();

  // For tools.

  /// Bakes what is loaded, with the bake fixes switched on.
  Routine Generating(std::function<void()> action);
  void SetFixesMehses(bool val);

  /// Destroys every component that would shape a bake, and every other surface.
  void RemoveAllStuff();

 private:
  void OnWake() override;
  void OnStart() override;
  void OnDisable() override;
  void OnDestroy() override;

  Ref<NavSurface> surface;
  Vec3 navMeshSize{4096, 1024, 4096};
  std::vector<Ref<NavMeshBakeFix>> fixes;
};

/// For tools: its children are spawn points.
class CheckSpawnPoints final : public Component {
 public:
  /// Logs those with no ground below them, and the count.
  void CheckGroundByRaycast();
};

}  // namespace df
