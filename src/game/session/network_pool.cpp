/*
 * Copies wait switched off in stacks by template id, as children of the pool's object. `Init`
 * fills the stacks to the size set for this peer's role, `RetrieveObject` takes the copy stored
 * last, and `StoreObject` resets one and puts it back. When no usable copy waits, a new one is
 * made, and it joins the stacks once it is stored.
 */
#include "game/session/network_pool.h"

#include "game/records/singleton.h"
#include "game/session/network_manager_custom.h"
#include "platform/scene/scene.h"

namespace df {

REGISTER_COMPONENT(NetworkPool);

void NetworkPool::PoolObjects::Describe(Type<PoolObjects>& type) {
  type.Field("startClientSize", &PoolObjects::startClientSize);
  type.Field("startHostSize", &PoolObjects::startHostSize);
  type.Field("startServerSize", &PoolObjects::startServerSize);
  type.Field("objectTemplate", &PoolObjects::objectTemplate);
}

void NetworkPool::Describe(Type<NetworkPool>& type) {
  type.Field("_enabled", &NetworkPool::_enabled);
  type.Field("poolObjects", &NetworkPool::poolObjects);
}

void NetworkPool::OnWake() {
  if (ClaimInstance(Instance, this)) Network::Pool() = this;
}

void NetworkPool::Init() {
  // The flag is exchanged last, so a call with the pool off or the list empty does not use up the
  // one run.
  if (!_enabled || poolObjects.empty() || std::exchange(_inited, true)) return;
  for (const PoolObjects& entry : poolObjects) {
    const int onServer = NetworkManagerCustom::isHost ? entry.startHostSize : entry.startServerSize;
    // With the default sizes a host makes 1 copy of each entry, a dedicated server 50 and a client
    // 10.
    CacheObjects(entry.objectTemplate, Network::IsServer() ? onServer : entry.startClientSize);
  }
}

void NetworkPool::CacheObjects(const Template& source, int count) {
  if (!_enabled || !source) return;
  const int templateId = NetworkObject::TemplateIdOf(source);
  if (templateId == NetworkObject::kNoTemplate) {
    return Log::Error("{} has an invalid id and cannot be cached.", source.Name());
  }
  for (int i = 0; i < count; ++i) {
    Object& copy = source.Instantiate(&GetObject());
    copy.SetActive(false);
    _cached[templateId].push_back(copy.Get<NetworkObject>());
  }
}

NetworkObject& NetworkPool::RetrieveObject(int templateId, Vec3 position, Quat rotation, bool) {
  for (auto& stack = _cached[templateId]; !stack.empty();) {
    const Ref<NetworkObject> copy = std::move(stack.back());
    stack.pop_back();
    // A copy can be destroyed while it waits here. Such an entry is dropped and the next one
    // tried.
    if (!copy || copy->GetObject().AwaitsDestruction()) continue;
    copy->GetObject().MoveToScene(Scenes::Main());
    copy->GetObject().SetPose(position, rotation);
    copy->GetObject().SetActive(true);
    return *copy;
  }
  return *NetworkObject::TemplateWithId(templateId).Instantiate(position, rotation).Get<NetworkObject>();
}

void NetworkPool::StoreObject(NetworkObject& object, bool) {
  object.GetObject().SetActive(false);
  if (!_enabled) return object.GetObject().Destroy();
  object.ResetForReuse();
  // `ClearPool` finds the waiting copies only as children, so one parented elsewhere would outlive
  // it.
  object.GetObject().SetParent(&GetObject());
  _cached[object.TemplateId()].emplace_back(object);
}

void NetworkPool::ClearPool() {
  GetObject().DestroyChildren();
  _cached.clear();
  // Without this the next `Init` would return at once and leave the stacks empty.
  _inited = false;
}

std::vector<std::string> NetworkPool::ShowPoolInfo(bool full) const {
  if (poolObjects.empty() || _cached.empty()) return {"No pool objects in Network Pool"};
  if (full) return {"Total objects in pool:", "Not working yet", "End of Pool"};
  std::vector<std::string> lines{"Prespawned objects in pool:"};
  for (const PoolObjects& entry : poolObjects) {
    const auto stack = _cached.find(NetworkObject::TemplateIdOf(entry.objectTemplate));
    if (stack == _cached.end()) return lines;
    lines.push_back(fmt::format("{0} : {1}", entry.objectTemplate.Prototype().Name(), stack->second.size()));
  }
  lines.emplace_back("End of Pool");
  return lines;
}

}  // namespace df
