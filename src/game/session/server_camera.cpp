/*
 * A host is also a client, so it loses this camera and loader just as a plain client does.
 */
#include "game/session/server_camera.h"

#include "game/records/camera_main.h"
#include "game/records/singleton.h"
#include "game/world/land/terrain_anchor.h"
#include "platform/net/network.h"
#include "platform/render/camera.h"
#include "platform/terrain/terrain_loader.h"

namespace df {

REGISTER_COMPONENT(ServerCamera);

void ServerCamera::OnWake() { ClaimInstance(_instance, this); }

void ServerCamera::OnStart() {
  if (!Network::IsServer() || Network::IsClient()) {
    Get<Camera>()->Destroy();
    Get<TerrainLoader>()->Destroy();
    return;
  }
  CameraMain::SetMainCamera(*Get<Camera>());
  // The anchor is needed only where there is terrain to hold; on a map without any, the loader
  // goes and the camera stays.
  if (!TerrainLoaderManager::TerrainScenes().empty()) return AnchorTerrainTo(GetObject());
  Log::Message("No terrains to load");
  Get<TerrainLoader>()->Destroy();
}

}  // namespace df
