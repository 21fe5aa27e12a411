#include "game/records/scene_helpers/destroy_not_server.h"

#include "platform/net/network_component.h"

namespace df {

REGISTER_COMPONENT(DestroyNotServer);

void DestroyNotServer::Describe(Type<DestroyNotServer>& type) {
  type.Field("targetCheck", &DestroyNotServer::targetCheck);
}

// Lasting, as a pool switches its copies off as soon as it has made them.
void DestroyNotServer::OnStart() { StartLastingRoutine(CheckCor()); }

Routine DestroyNotServer::CheckCor() {
  co_await Seconds(0.1f);
  if (!targetCheck->IsServer()) GetObject().Destroy();
}

}  // namespace df
