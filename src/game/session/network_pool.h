#pragma once

#include <map>
#include <vector>

#include "platform/net/network.h"

namespace df {

/// Keeps switched-off copies of the objects that are spawned again and again, so that a spawn takes a ready one. It
/// grows as needed and never shrinks. Spawn through `Network::Retrieve`.
class NetworkPool final : public NetworkObjectPool {
 public:
  /// How many copies of a template each role starts with.
  struct PoolObjects {
    static void Describe(Type<PoolObjects>& type);

    int startClientSize = 10;
    int startHostSize = 1;
    int startServerSize = 50;
    Template objectTemplate;
  };

  static inline PeerLocal<Ref<NetworkPool>> Instance;

  static void Describe(Type<NetworkPool>& type);

  /// Makes the starting copies, once until the next `ClearPool`.
  void Init();
  void ClearPool();
  void CacheObjects(const Template& source, int count);

  NetworkObject& RetrieveObject(int templateId, Vec3 position, Quat rotation, bool asServer) override;
  void StoreObject(NetworkObject& object, bool asServer) override;

  /// For the console.
  std::vector<std::string> ShowPoolInfo(bool full) const;

 private:
  void OnWake() override;

  bool _enabled = true;
  std::vector<PoolObjects> poolObjects;

  bool _inited = false;
  std::map<int, std::vector<Ref<NetworkObject>>> _cached;  // by template id; they wait as children of this object
};

}  // namespace df
