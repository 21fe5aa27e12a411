/*
 * Gives an item a body in the world and carries it through falling, flying and hitting. SetItem
 * must come first, since the shape, the throw force and the damage are read from itemInfo.
 * Simulate adds a rigid body and removes it once the thing rests; Throw builds on that, adding the
 * thrower, the push and a short protection against hitting the thrower. The first collision in
 * flight deals damage, leaves its marks and ends the flight, and disabling undoes whatever is
 * still in progress.
 */
#include "game/combat/throwables/throwable.h"

#include "game/combat/attachments/attach_control.h"
#include "game/combat/damage.h"
#include "game/combat/impact_manager.h"
#include "game/combat/player_attack.h"
#include "game/combat/throwables/spear_rotation.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/records/layers.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"

namespace df {
namespace {

// It rests once it has been this slow at so many checks in a row.
constexpr float kRestSpeed = 0.01f;
constexpr int kRestChecks = 5;
constexpr float kRestCheckPeriod = 0.25f;

// How long it passes through its thrower.
constexpr int kProtectedFrames = 5;
constexpr float kProtectedTime = 0.5f;

constexpr float kThinnestShape = 0.03f;
constexpr float kSmallestHandle = 0.3f;

/// A thing topples when it is less than this share of its height across.
constexpr float kToppling = 0.5f;

Bounds BoundsOf(const ItemBase& kind) { return kind.model->whole->bounds; }

}  // namespace

void Throwable::Describe(Type<Throwable>& type) {
  type.Field("look", &Throwable::look);
  type.Field("shape", &Throwable::shape);
  type.Field("handle", &Throwable::handle);
}

// Stands a broad thing upright and lays a narrow one on its thinner side. A size of 0.1 by 1 by
// 0.3 is narrow, as 0.1 is below 0.5 * 1, and x is the thinner, so a quarter turn about z brings x
// upright.
Quat Throwable::RestRotation(const ItemBase& kind) {
  const Vec3 size = BoundsOf(kind).Size();
  if (std::min(size.x, size.z) >= kToppling * size.y) return FromEuler(0, 0, 0);
  return size.x <= size.z ? FromEuler(0, 0, 90) : FromEuler(-90, 0, 0);
}

Quat Throwable::FlightRotation(const ItemBase& kind, Vec3 heading) {
  // The quarter turn stands on the right, so it is applied to the model before the heading is.
  return LookRotation(heading) * FromEuler(kind.type == ItemType::melee ? 90 : 0, 0, 0);
}

void Throwable::OnWake() {
  // Throw and the landing change the layer, so the first one is kept for OnDisable to restore.
  restingLayer = GetObject().Layer();
  ac = look->Get<AttachControl>();
}

void Throwable::OnDisable() {
  EndFlight();
  // Removed at once, so that the next StartSimulate finds no old body and adds its own.
  if (rb) rb->DestroyNow();
  GetObject().SetLayer(restingLayer);
  isSimulating = false;
  itemInfo = nullptr;
}

void Throwable::SetItem(ItemInfoPtr item) {
  itemInfo = std::move(item);
  // This sends the kind to the clients, which build their own item from it in OnKindChange.
  kindId = itemInfo->itemBase->itemID;
  TakeShapeOf(*itemInfo->itemBase);
  if (ac) ac->EnableAttach(*itemInfo);
}

void Throwable::OnKindChange(int, int after, bool) {
  // The server already holds the real item with its attachments, and a negative id is the initial
  // value, which names no kind.
  if (IsServer() || after < 0) return;
  itemInfo = MakeItem(ItemsDatabase::GetItemById(after));
  TakeShapeOf(*itemInfo->itemBase);
  if (ac) ac->SetWeapon(itemInfo->itemBase);
}

void Throwable::TakeShapeOf(const ItemBase& kind) {
  const Bounds bounds = BoundsOf(kind);
  look->SetModel(kind.model);
  for (const auto& [box, smallest] : {std::pair(shape, kThinnestShape), std::pair(handle, kSmallestHandle)}) {
    if (!box) continue;
    box->SetCenter(bounds.Center());
    // The minimum applies to each axis. A model of 0.01 by 0.2 by 0.5 gets a shape of 0.03 by 0.2
    // by 0.5 and a handle of 0.3 by 0.3 by 0.5.
    box->SetSize(glm::max(bounds.Size(), smallest));
  }
}

void Throwable::Simulate(std::function<void()> done) {
  // While it is moving, a further call does nothing, and its done callback is dropped.
  if (!RequireServer() || std::exchange(isSimulating, true)) return;
  StartRoutine(StartSimulate(std::move(done)));
}

Routine Throwable::StartSimulate(std::function<void()> done) {
  if (!rb) rb = GetObject().Add<Rigidbody>();
  for (int slowChecks = 1; slowChecks < kRestChecks;) {
    co_await Seconds(kRestCheckPeriod);
    // One fast check starts the count over, so the top of a bounce does not pass for rest.
    slowChecks = Length(rb->Velocity()) <= kRestSpeed ? slowChecks + 1 : 0;
  }
  // isSimulating is still set here, so a Simulate call from within done would be ignored.
  if (done) done();
  isSimulating = false;
  rb->DestroyNow();
}

void Throwable::Throw(Ref<PlayerSoundsSystem> pss, Ref<PlayerStats> ps,
                      const std::vector<Ref<Collider>>& playerCollides, Vec3 vect, Vec3 velocity, bool needRot) {
  if (!RequireServer()) return;
  // Must precede the push below: StartSimulate adds the body before its first wait, and AddForce
  // needs it.
  Simulate();
  disabledColliders = playerCollides;
  for (const Ref<Collider>& hitBox : disabledColliders) Physics::IgnoreCollision(*shape, *hitBox);
  GetObject().SetLayer(Layer::kFlyingItem);
  throwOwner = ps;
  throwOwnerPa = ps->Get<PlayerAttack>();
  ownerPSS = std::move(pss);
  inThrowing = true;
  // A velocity change ignores mass. With a unit aim, a throwForce of 10 and a thrower running 3
  // the same way, it leaves at 13.
  rb->AddForce(vect * itemInfo->itemBase->throwForce + velocity, ForceMode::velocityChange);
  cor = StartRoutine(ProtectThrower(needRot));
}

Routine Throwable::ProtectThrower(bool needRot) {
  for (int frame = 0; frame < kProtectedFrames; ++frame) co_await EndOfFrame();
  if (needRot) spearRot = GetObject().Add<SpearRotation>();
  co_await Seconds(kProtectedTime);
  EndProtection();
}

// Called both when the time is up and when the flight ends. The exchange empties the list, so a
// repeated call restores nothing twice, and hit boxes that are gone by then are skipped.
void Throwable::EndProtection() {
  cor.Stop();
  for (const Ref<Collider>& hitBox : std::exchange(disabledColliders, {})) {
    if (hitBox && shape) Physics::IgnoreCollision(*shape, *hitBox, false);
  }
}

void Throwable::EndFlight() {
  EndProtection();
  if (spearRot) spearRot->Destroy();
  inThrowing = false;
  throwOwner = nullptr;
  throwOwnerPa = nullptr;
  ownerPSS = nullptr;
}

void Throwable::OnCollisionEnter(const Collision& collision) {
  if (!inThrowing) return;
  const Ref<Damage> hitBox = collision.collider->Get<Damage>();
  if (!ownerPSS) {
    Log::Error("OwnerPSS is NULL");
  } else if (!hitBox || hitBox->PS != throwOwner || !cor.Running()) {
    if (hitBox) Strike(*hitBox, collision);
    LeaveDecal(collision);
  }
  GetObject().SetLayer(Layer::kLandedItem);
  EndFlight();
}

// The thrower may have left meanwhile.
void Throwable::Strike(const Damage& hitBox, const Collision& collision) {
  const bool isHead = hitBox.bodyPart == BodyPart::Head;
  ServerSpawnImpact(collision, isHead);
  // Only the thrower's hit sound depends on the thrower still being there; the damage below is
  // dealt regardless.
  if (ownerPSS.SameUse() && ownerPSS->IsSpawned()) ownerPSS->TargetPlayHit(isHead);
  hitBox.TakeDamage(itemInfo->itemBase, true);
}

void Throwable::LeaveDecal(const Collision& collision) const {
  const ItemBase& kind = *itemInfo->itemBase;
  // The decal is sent through the thrower's PlayerAttack, so without a spawned thrower there is
  // none.
  if (!kind.needDecal || !throwOwnerPa || !throwOwnerPa->IsSpawned() || !collision.collider) return;
  throwOwnerPa->SpawnDecal(std::make_shared<SpawnDecalInfo>(
      SpawnDecalInfo{collision.collider->GetObject().Tag(), collision.point, collision.normal, kind.decalId}));
}

void Throwable::ServerSpawnImpact(const Collision& collision, bool isHead) const {
  const auto impactInfo = std::make_shared<SpawnImpactInfo>();
  impactInfo->layer = collision.collider->GetObject().Layer();
  impactInfo->point = collision.point;
  impactInfo->normal = collision.normal;
  impactInfo->isHead = isHead;
  // The server only fills in the record; the effect itself appears where OnRpcSpawnImpact runs.
  RpcSpawnImpact(impactInfo);
}

void Throwable::OnRpcSpawnImpact(const std::shared_ptr<SpawnImpactInfo>& impactInfo) {
  if (ImpactManager::_instance) ImpactManager::_instance->SpawnImpact(*impactInfo, false);
}

}  // namespace df
