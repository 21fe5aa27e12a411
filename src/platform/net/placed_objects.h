#pragma once

#include <map>
#include <vector>

#include "platform/net/network_object.h"

namespace df {

/// The networked objects that came with this peer's scenes, by the address that every peer knows them under.
class PlacedObjects {
 public:
  /// The hash of the scene's name, and the object's placement id.
  using Address = std::pair<std::uint32_t, std::uint32_t>;

  static PlacedObjects& Current();

  void Add(NetworkObject& object, Address address);
  Ref<NetworkObject> Find(Address address) const;

  /// For the server: those whose scene has loaded and that it has not been given yet.
  std::vector<Ref<NetworkObject>> TakeNew();

 private:
  std::map<Address, Ref<NetworkObject>> objects;
  std::vector<Address> untaken;
};

}  // namespace df
