#include "game/player/player_animations.h"

#include "game/player/player_control_client.h"
#include "game/player/player_info.h"
#include "game/player/player_stats.h"
#include "game/records/camera_main.h"
#include "platform/animation/animator.h"
#include "platform/animation/network_animator.h"
#include "platform/animation/ragdoll_switch.h"
#include "platform/core/random.h"
#include "platform/movement/camera_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace df {
namespace {

// The body's layers.
constexpr int kLegsLayer = 0;
constexpr int kHandsLayer = 1;
constexpr int kLookLayer = 2;

/// The pitch at which "Look" is 1.
constexpr float kFullLookUp = -80;

}  // namespace

REGISTER_COMPONENT(PlayerAnimations);

void PlayerAnimations::Describe(Type<PlayerAnimations>& type) {
  type.Field("anim1ps", &Self::anim1ps);
  type.Field("anim3ps", &Self::anim3ps);
  type.Field("mainCam", &Self::mainCam);
  type.Field("tpsCam", &Self::tpsCam);
  type.Field("capsuleSleep", &Self::capsuleSleep);
  type.Field("serverCC", &Self::serverCC);
}

void PlayerAnimations::OnWake() {
  playerInfo = Get<PlayerInfo>();
  PCC = Get<PlayerControlClient>();
  PS = Get<PlayerStats>();
  FNA = Get<NetworkAnimator>();
  ragdolHelper = anim3ps->Get<RagdollSwitch>();
  rbRagdolls = anim3ps->GetObject().GetAllInTree<Rigidbody>();
}

void PlayerAnimations::OnStartNetwork() { Respawn(true); }

void PlayerAnimations::OnStopNetwork() {
  if (IsServer()) return;
  spawned = false;
  if (anim3ps && !GetObject().AwaitsDestruction()) RagdollChange(false, false, false);
}

// A fallen body lies outside the player's object.
void PlayerAnimations::OnDestroy() {
  if (anim3ps) anim3ps->GetObject().Destroy();
}

// A client that joins later has missed `RpcSpawn`.
void PlayerAnimations::WriteSpawnState(WireWriter& writer) const { writer.Write(spawned || spawnDelayCor.Running()); }
void PlayerAnimations::ReadSpawnState(WireReader& reader) { spawned = reader.Read<bool>(); }

void PlayerAnimations::Update() {
  if (IsServer() && look) anim3ps->SetFloat("Look", DeltaAngle(0, PCC->cameraT->Euler().x) / kFullLookUp);
  if (!spawned) return;
  for (Animator* animator : {IsServer() ? anim3ps.Get() : nullptr, IsOwner() ? anim1ps.Get() : nullptr}) {
    if (!animator) continue;
    animator->SetFloat("PosX", moveX);
    animator->SetFloat("PosY", moveY);
  }
}

void PlayerAnimations::PreSpawn() {
  if (!RequireServer()) return;
  ragdolled = false;
  Respawn(true);
}

void PlayerAnimations::Respawn(bool firstTime) {
  serverCC->SetEnabled(true);
  capsuleSleep->SetEnabled(false);
  if (IsOwner()) {
    SetFirstPerson(false);
    if (firstTime) CameraMain::SetMainCamera(*mainCam);
  }
  if (IsServer()) playerInfo->PlayerCheckSkin();
  if (!firstTime || IsServer()) LieDown();
}

void PlayerAnimations::LieDown() {
  anim3ps->Play("SleepIdle", kLegsLayer);
  anim3ps->Play("BindPose", kHandsLayer);
  anim3ps->SetFloat("PosX", 0);
  anim3ps->SetFloat("PosY", 0);
  SetUpperLayers(0);
}

void PlayerAnimations::ServerSpawn() {
  if (!RequireServer() || spawned || PS->curRespawnTime != 0) return;
  Spawn();
  if (!IsHost()) RpcSpawn();
}

void PlayerAnimations::Spawn() {
  if (IsServer()) anim3ps->SetTrigger("WakeUp");
  if (!spawnDelayCor.Running()) spawnDelayCor = StartRoutine(SpawnDelayCor());
}

Routine PlayerAnimations::SpawnDelayCor() {
  co_await Seconds(kStandUpTime);
  if (IsOwner()) {
    PCC->cameraController->SetRotation(0, PCC->cameraController->Yaw());
    SetFirstPerson(true);
  }
  spawned = true;
}

void PlayerAnimations::SetFirstPerson(bool on) {
  mainCam->GetObject().SetActive(on);
  tpsCam->GetObject().SetActive(!on);
  anim1ps->GetObject().SetActive(on);
  IsServer() ? playerInfo->Set3psSkins(!on) : Set3ps(!on);
}

void PlayerAnimations::Set3ps(bool shown) { anim3ps->GetObject().SetActive(shown); }

void PlayerAnimations::SetUpperLayers(float weight) {
  for (const int layer : {kHandsLayer, kLookLayer}) anim3ps->SetLayerWeight(layer, weight);
}

void PlayerAnimations::ServerToSleep() {
  if (!RequireServer()) return;
  ToSleep();
  RpcToSleep();
}

void PlayerAnimations::ToSleep() {
  SetUpperLayers(0);
  anim3ps->SetTrigger("ToSleep");
}

void PlayerAnimations::SetDirectional(float x, float y) {
  moveX = x;
  moveY = y;
}

void PlayerAnimations::OnCmdSetDirectional(float x, float y) {
  if (spawned) SetDirectional(std::clamp(x, -1.f, 1.f), std::clamp(y, -1.f, 1.f));
}

void PlayerAnimations::SetAnimSpeed(float animSpeed) {
  if (spawned) anim1ps->SetFloat("SpeedMult", animSpeed);
}

void PlayerAnimations::ServerSetDirectional(float x, float y) {
  if (!RequireServer() || !spawned) return;
  SetDirectional(x, y);
  anim3ps->SetFloat("SpeedMult", std::min(Length(Vec2(x, y)), 1.f));
}

void PlayerAnimations::ServerSetJump(bool val) {
  if (RequireServer() && spawned && std::exchange(inAir, val) != val) anim3ps->SetBool("InAir", val);
}

void PlayerAnimations::ServerDeath() {
  if (!RequireServer()) return;
  ragdolled = true;
  playerInfo->PlayerDie();
  Death();
  RpcDeath();
}

void PlayerAnimations::OnRpcDeath() { Death(); }

void PlayerAnimations::Death() {
  GoDown();
  capsuleSleep->SetEnabled(true);
  if (IsOwner()) {
    Calm(*anim1ps);
    SetFirstPerson(false);
  }
  if (IsServer()) PushRagdoll();
}

void PlayerAnimations::GoDown() {
  spawned = inAir = false;
  spawnDelayCor.Stop();
  serverCC->SetEnabled(false);
  if (!IsServer()) return;
  Calm(*anim3ps);
  anim3ps->ResetTrigger("WakeUp");
}

void PlayerAnimations::Calm(Animator& animator) {
  animator.SetBool("InAir", false);
  animator.SetFloat("SpeedMult", 0);
}

void PlayerAnimations::PushRagdoll() {
  const std::array axes{kForward, kUp, kRight};
  const Vec3 axis = RandomElement(axes);
  Rigidbody& bone = *RandomElement(rbRagdolls);
  bone.AddForce(bone.Rotation() * axis * static_cast<float>(RandomInt(10, 20)), ForceMode::impulse);
}

// A fallen body is taken out of the player's object, which follows it instead of dragging it along.
void PlayerAnimations::RagdollChange(bool, bool after, bool asServer) {
  if (asServer) return;
  Object& body = anim3ps->GetObject();
  SetUpperLayers(!after && look ? 1 : 0);
  ragdolHelper->blendTime = 0;
  ragdolHelper->SetRagdolled(false);
  body.SetParent(PCC->modelRoot.Get(), false);
  body.SetLocalPose({}, {});
  if (!after) return;
  Set3ps(true);
  body.SetParent(nullptr);
  ragdolHelper->SetRagdolled(true);
}

void PlayerAnimations::ClientDespawn() {
  if (RequireClient()) RagdollChange(false, false, false);
}

void PlayerAnimations::ServerDespawn() {
  GoDown();
  anim3ps->ResetTrigger("ToSleep");
  LieDown();
  playerInfo->ServerDespawn();
}

void PlayerAnimations::ForceUpdateFNA() { FNA->SendAll(); }

std::vector<Ref<Collider>> PlayerAnimations::PlayerHitboxes() const {
  return anim3ps->GetObject().GetAllInTree<Collider>();
}

}  // namespace df
