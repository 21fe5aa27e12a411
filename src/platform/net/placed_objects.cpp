/*
 * Keeps added objects findable by address, and queues their addresses until TakeNew hands the
 * objects out or finds them gone.
 */
#include "platform/net/placed_objects.h"

#include "platform/scene/scene.h"

namespace df {
namespace {

PeerLocal<PlacedObjects> current;

}  // namespace

PlacedObjects& PlacedObjects::Current() { return *current; }

void PlacedObjects::Add(NetworkObject& object, Address address) {
  objects[address] = object;
  // An address taken earlier queues again when it is added anew; one still waiting is not queued
  // twice.
  if (std::ranges::count(untaken, address) == 0) untaken.push_back(address);
}

Ref<NetworkObject> PlacedObjects::Find(Address address) const {
  const auto found = objects.find(address);
  return found == objects.end() ? nullptr : found->second;
}

std::vector<Ref<NetworkObject>> PlacedObjects::TakeNew() {
  std::vector<Ref<NetworkObject>> taken;
  std::erase_if(untaken, [&](Address address) {
    const Ref<NetworkObject> object = Find(address);
    // False keeps the address for a later call, while one whose object is gone falls through and
    // is dropped.
    if (object && !object->GetObject().GetScene().Loaded()) return false;
    if (object) taken.push_back(object);
    return true;
  });
  return taken;
}

}  // namespace df
