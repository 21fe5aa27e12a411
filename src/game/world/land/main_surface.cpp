/*
 * Puts navigation data in place for the running game and offers tools to bake it and to check
 * spawn points. `OnWake` claims the one instance, and that claim decides who may later clear the
 * shared data. At run time `StartGenerating` installs a downloaded mesh, while `Generating` bakes
 * a new one in the background with the fix objects switched on around it.
 */
#include "game/world/land/main_surface.h"

#include "game/records/debuger.h"
#include "game/records/singleton.h"
#include "game/services/additional_downloads.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/net/network_component.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

constexpr float kBakePollSeconds = 10;
constexpr float kDeepestGround = 100;

template <class T>
void DestroyAll(const Component* spared = nullptr) {
  for (const Ref<T>& component : Scenes::FindComponents<T>()) {
    if (component.Get() != spared) component->DestroyNow();
  }
}

}  // namespace

REGISTER_COMPONENT(NavMeshBakeFix);
REGISTER_COMPONENT(MainSurface);
REGISTER_COMPONENT(CheckSpawnPoints);

void NavMeshBakeFix::Describe(Type<NavMeshBakeFix>& type) { type.Field("objects", &NavMeshBakeFix::objects); }

void NavMeshBakeFix::SetObjects(bool val) {
  for (const Ref<Object>& object : objects) {
    if (object) object->SetActive(val);
  }
}

void MainSurface::Describe(Type<MainSurface>& type) { type.Field("navMeshSize", &MainSurface::navMeshSize); }

void MainSurface::OnWake() {
  if (ClaimInstance(Instance, this)) surface = Get<NavSurface>();
}

void MainSurface::OnStart() {
  if (NetworkComponent::IsServerOnly()) surface->AddBakedData();
}

void MainSurface::OnDisable() {
  // `Clear` removes the navigation data of every surface, so a duplicate that did not win the
  // claim must not reach it when it is disabled.
  if (*Instance == this) Clear();
}

void MainSurface::OnDestroy() {
  // A duplicate leaves the instance and `surfaceLoaded` alone, since they speak for the surface
  // that is still there.
  if (*Instance != this) return;
  Instance = nullptr;
  surfaceLoaded = false;
}

void MainSurface::StartGenerating() {
  Debuger::Log("Main Surface Start Generating");
  surface->data = AdditionalDownloads::russiaNBData;
  surface->AddData();
  surfaceLoaded = true;
}

void MainSurface::Clear() {
  Navigation::RemoveAllData();
  if (surface) surface->data = nullptr;
}

Routine MainSurface::Generating(std::function<void()> action) {
  SetFixesMehses(true);
  surface->BuildInBackground(Bounds::Around(Position(), navMeshSize));
  do {
    // The bake shows its end by filling `surface->data`, which is looked at every 10 seconds, so
    // the fix objects and `action` may follow up to that much late.
    co_await Seconds(kBakePollSeconds);
  } while (!surface->data);
  Log::Message("Build Completed");
  SetFixesMehses(false);
  if (action) action();
}

void MainSurface::SetFixesMehses(bool val) {
  // Gathered anew on each call, so the switch-off after a long bake works on the components
  // present then and not on an old list.
  fixes = Scenes::FindComponents<NavMeshBakeFix>();
  for (const Ref<NavMeshBakeFix>& fix : fixes) fix->SetObjects(val);
}

void MainSurface::RemoveAllStuff() {
  DestroyAll<NavModifier>();
  DestroyAll<NavModifierVolume>();
  DestroyAll<NavLink>();
  // This object's own surface is spared, as `Generating` still needs it for the bake.
  DestroyAll<NavSurface>(surface.Get());
}

void CheckSpawnPoints::CheckGroundByRaycast() {
  int hits = 0;
  for (const Ref<Object>& point : GetObject().Children()) {
    // The ray starts at the point itself and goes 100 down, so a point 120 above the ground is
    // logged as a miss.
    if (Physics::Raycast(point->Position(), kDown, kDeepestGround, LayerMask::All())) {
      ++hits;
    } else {
      Log::Message("{} doest not hit the ground", point->Name());
    }
  }
  Log::Message("{0} out of {1} does hit the ground", hits, GetObject().ChildCount());
}

}  // namespace df
