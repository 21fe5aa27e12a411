/*
 * Removes the object on a server unless its data has switched destroyObject off.
 */
#include "game/session/destroy_on_server.h"

#include "platform/net/network.h"

namespace df {

REGISTER_COMPONENT(DestroyOnServer);

void DestroyOnServer::Describe(Type<DestroyOnServer>& type) {
  type.Field("destroyObject", &DestroyOnServer::destroyObject);
}

void DestroyOnServer::Destroy() {
  if (Network::IsServer() && destroyObject) GetObject().Destroy();
}

}  // namespace df
