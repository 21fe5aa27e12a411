/*
 * Places enemies on the server and finds them on any peer, matching a client's copy to the
 * server's enemy by network id.
 */
#include "gamebed/bed_enemies.h"

#include "game/world/enemies/enemies_manager.h"
#include "game/world/enemies/enemy_stats.h"
#include "platform/net/network.h"
#include "platform/scene/scene.h"

namespace df {

std::vector<Ref<EnemyControl>> EnemiesOn(BedPeer& peer) {
  std::vector<Ref<EnemyControl>> enemies = peer.Do(Scenes::FindComponents<EnemyControl>);
  // Enemies that exist in the scene without being in play are dropped.
  std::erase_if(enemies, [](const Ref<EnemyControl>& enemy) { return !*enemy->isSpawned; });
  return enemies;
}

Ref<EnemyControl> CopyOn(BedPeer& peer, const EnemyControl& enemy) {
  const Ref<NetworkObject> copy = peer.Do([&] { return NetworkObject::Find(enemy.ObjectId()); });
  return copy ? copy->Get<EnemyControl>() : nullptr;
}

Ref<EnemyControl> PlaceEnemy(BedPeer& server, int kind, Vec3 at) {
  const Peer::Scope scope = server.Enter();
  const Ref<EnemiesManager> registry = *EnemiesManager::_instance;
  // Any kind but `kHyper` is made from the main template; the kind itself is passed on in
  // `ServerSpawn`, once the object is on the network.
  Object& object = Network::Retrieve(kind == ZombieType::kHyper ? registry->hyperZombie : registry->mainZombie, at);
  const Ref<EnemyControl> enemy = object.Get<EnemyControl>();
  enemy->EM = registry;
  enemy->spawnZone = nullptr;
  Network::Server().Spawn(object);
  enemy->ServerSpawn(kind, at, {});
  return enemy;
}

}  // namespace df
