#pragma once

#include <memory>
#include <string>

#include "platform/net/network_client.h"
#include "platform/net/network_object.h"
#include "platform/net/network_server.h"
#include "platform/net/transport.h"

namespace df {

/// Read when a side starts.
struct NetworkSettings {
  std::shared_ptr<Transport> transport = MakeUdpTransport();
  std::string address = "127.0.0.1";  ///< the server to join
  std::string listenAddress;          ///< empty for every interface
  std::uint16_t port = 7777;
  int maxClients = 50;
  std::string onlineScene;   ///< the server loads it, and tells its clients to
  std::string offlineScene;  ///< takes its place once both sides have stopped
};

/// Keeps despawned objects for the next spawn of their template.
class NetworkObjectPool : public Component {
 public:
  /// An active copy, at that pose.
  virtual NetworkObject& RetrieveObject(int templateId, Vec3 position, Quat rotation, bool asServer) = 0;

  /// Takes a despawned object whose template says "pooled", to deactivate and `ResetForReuse` or to destroy.
  virtual void StoreObject(NetworkObject& object, bool asServer) = 0;
};

/// The current peer's place in the network. Game code includes this to start sides and spawn objects; a networked
/// component's own header needs only "network_component.h".
namespace Network {

inline constexpr float kTickSeconds = 1.f / 30;

NetworkSettings& Settings();
NetworkServer& Server();
NetworkClient& Client();

/// From `started` until `stopped`.
bool IsServer();
bool IsClient();
inline bool IsHost() { return IsServer() && IsClient(); }

/// Raised 30 times a second while a side runs.
Event<>& Tick();
std::uint32_t CurrentTick();

/// (asServer): a side begins or has finished loading the online scene. A host raises them for each side.
Event<bool>& SceneLoadStarted();
Event<bool>& SceneLoadEnded();

Ref<NetworkObjectPool>& Pool();

/// A copy of the template to spawn: from the pool if the template says "pooled", otherwise new.
Object& Retrieve(const Template& source, Vec3 position = {}, Quat rotation = {});

}  // namespace Network
}  // namespace df
