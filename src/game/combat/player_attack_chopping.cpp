/*
 * Lets a blow that lands on a tree within reach also chop it, then passes the hit on to
 * BaseShotLogick.
 */
#include "game/combat/player_attack.h"
#include "game/records/item_base.h"
#include "game/world/trees/trees_manager.h"
#include "game/world/trees/trees_terrain.h"
#include "platform/physics/physics.h"

namespace df {

void PlayerAttack::SetCurTT(const Ref<TreesTerrain>& terrain) {
  // Tree ids are kept per terrain, so a direct change of terrain looks the tree up again; a null
  // terrain forgets it.
  const bool relink = terrain && curTT && curTreeId != -1 && terrain != curTT;
  curTT = terrain;
  if (relink) ServerLinkTree();
  if (!terrain) curTreeId = -1;
}

void PlayerAttack::ServerLinkTree() {
  if (!RequireServer() || !curTT) return;
  TreesManager::Instance->GetTreeInfo(*curTT, curTTHitPoint, curTreeWorldPos, curTreeId, curTreeChopDistance);
}

void PlayerAttack::MeleeHitLogicRaycast(const RayHit& hit) {
  const Ref<TreesTerrain> terrain = hit.collider->Get<TreesTerrain>();
  const Vec3 aside = hit.point - curTreeWorldPos;
  // Height is left out of the distance, and chop also picks the impact effect in BaseShotLogick.
  chop = curBaseItemInHands->canChopTrees && terrain && curTreeId != -1 &&
         Length(Vec2(aside.x, aside.z)) <= curTreeChopDistance;
  if (chop) TreesManager::Instance->ChopTree(*terrain, curTreeId, curTreeWorldPos, curBaseItemInHands->chopDamage);
  BaseShotLogick(*hit.collider, hit.point, hit.normal);
}

}  // namespace df
