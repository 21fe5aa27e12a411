#pragma once

#include <functional>
#include <vector>

#include "game/records/impact_records.h"
#include "game/records/item_info.h"
#include "platform/net/network_component.h"
#include "platform/physics/listeners.h"

namespace df {

class AttachControl;
class Damage;
class MeshRenderer;
class PlayerAttack;
class PlayerSoundsSystem;
class PlayerStats;
class SpearRotation;

/// An item as a thing in the world. It takes its look and shape from its kind's model, so one template serves every
/// kind. The server lets it fall or fly until it rests, and the clients follow. After a throw, the first thing that it
/// hits takes the damage.
class Throwable : public NetworkComponent, public CollisionListener {
 public:
  static void Describe(Type<Throwable>& type);

  /// How an item of that kind lies on level ground: a flat or tall thing lies on its side.
  static Quat RestRotation(const ItemBase& kind);

  /// How it flies: a gun muzzle first, and a thing on a haft head first.
  static Quat FlightRotation(const ItemBase& kind, Vec3 heading);

  ObserversCall<std::shared_ptr<SpawnImpactInfo>> RpcSpawnImpact{this, &Throwable::OnRpcSpawnImpact};

  /// On the server, before or right after the spawn.
  void SetItem(ItemInfoPtr item);

  /// On the server. `vect` is the aim and `velocity` the thrower's own; with `needRot` it flies point first.
  virtual void Throw(Ref<PlayerSoundsSystem> pss, Ref<PlayerStats> ps, const std::vector<Ref<Collider>>& playerCollides,
                     Vec3 vect, Vec3 velocity, bool needRot);

  ItemInfoPtr itemInfo;  ///< for reading; a client knows only the kind
  bool isSimulating = false;

 protected:
  void OnDisable() override;

  /// Lets physics move it until it rests, unless it is moving already.
  void Simulate(std::function<void()> done = {});

 private:
  void OnWake() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnKindChange(int before, int after, bool asServer);
  void TakeShapeOf(const ItemBase& kind);

  Routine StartSimulate(std::function<void()> done);
  Routine ProtectThrower(bool needRot);
  void EndProtection();
  void EndFlight();
  void Strike(const Damage& hitBox, const Collision& collision);
  void LeaveDecal(const Collision& collision) const;
  void ServerSpawnImpact(const Collision& collision, bool isHead) const;
  void OnRpcSpawnImpact(const std::shared_ptr<SpawnImpactInfo>& impactInfo);

  Replicated<int> kindId{this, -1, &Throwable::OnKindChange};

  Ref<MeshRenderer> look;
  Ref<AttachControl> ac;
  Ref<BoxCollider> shape;
  Ref<BoxCollider> handle;  // a trigger around a small thing, which makes it easier to aim at
  int restingLayer = 0;

  Ref<Rigidbody> rb;
  bool inThrowing = false;
  Ref<PlayerStats> throwOwner;
  Ref<PlayerAttack> throwOwnerPa;
  Ref<PlayerSoundsSystem> ownerPSS;
  Ref<SpearRotation> spearRot;
  RoutineHandle cor;                             // runs while it passes through its thrower
  std::vector<Ref<Collider>> disabledColliders;  // the thrower's hit boxes, meanwhile
};

}  // namespace df
