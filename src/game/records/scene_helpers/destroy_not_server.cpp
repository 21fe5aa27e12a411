#include "game/records/scene_helpers/destroy_not_server.h"

#include "platform/net/network.h"

namespace df {

REGISTER_COMPONENT(DestroyNotServer);

// Lasting, as a pool switches its copies off as soon as it has made them.
void DestroyNotServer::OnStart() { StartLastingRoutine(CheckCor()); }

Routine DestroyNotServer::CheckCor() {
  co_await Seconds(0.1f);
  if (!Network::IsServer()) GetObject().Destroy();
}

}  // namespace df
