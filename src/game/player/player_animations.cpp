/*
 * Carries a player's looks through sleep, standing up, stun, death and despawn. The server's
 * operations change the body there and tell observers through calls or replicated values; the
 * plain forms then branch on owner and server, since a host can be both. `spawned` becomes true
 * only when the stand-up delay ends or when spawn state says so, and `GoDown` clears it and stops
 * whatever was pending. Death reaches clients' ragdolls through `ragdolled`, while a stun switches
 * them directly.
 */
#include "game/player/player_animations.h"

#include "game/combat/animation/clip_events.h"
#include "game/combat/attachments/attach_control.h"
#include "game/combat/player_attack.h"
#include "game/interface/gestures/gesture_wheel.h"
#include "game/interface/ui_manager.h"
#include "game/player/player_control_client.h"
#include "game/player/player_gestures.h"
#include "game/player/player_info.h"
#include "game/player/player_stats.h"
#include "game/player/worn_items.h"
#include "game/records/camera_main.h"
#include "game/services/cosmetics/rent_manager.h"
#include "platform/animation/animator.h"
#include "platform/animation/network_animator.h"
#include "platform/animation/ragdoll_switch.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/movement/camera_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace df {
namespace {

constexpr int kFireVariants = 3;
constexpr float kStunBlendTime = 0.5f;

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
  type.Field("wepCamTr", &Self::wepCamTr);
  type.Field("held", &Self::held);
}

void PlayerAnimations::OnWake() {
  playerInfo = Get<PlayerInfo>();
  PCC = Get<PlayerControlClient>();
  PS = Get<PlayerStats>();
  FNA = Get<NetworkAnimator>();
  ragdolHelper = anim3ps->Get<RagdollSwitch>();
  rbRagdolls = anim3ps->GetObject().GetAllInTree<Rigidbody>();
  PA = Get<PlayerAttack>();
  worn = anim3ps->Get<WornItems>();
  effects = GetObject().GetAllInTree<WeaponFX>();
}

// The owner hears the weapon from the arms.
void PlayerAnimations::OnStartNetwork() {
  // A peer that is not a client has no one to hear it, so the source goes there as well.
  if (const Ref<AudioSource> voice = anim3ps->Get<AudioSource>(); voice && (IsOwner() || !IsClient())) voice->Destroy();
  Respawn(true);
}

void PlayerAnimations::OnStopNetwork() {
  if (!GetObject().AwaitsDestruction()) ForgetItems();
  if (IsServer()) return;
  spawned = false;
  // With all three false this takes the client's path and brings a fallen body back under the
  // model root.
  if (anim3ps && !GetObject().AwaitsDestruction()) RagdollChange(false, false, false);
}

// A fallen body lies outside the player's object.
void PlayerAnimations::OnDestroy() {
  if (anim3ps) anim3ps->GetObject().Destroy();
}

// A client that joins later has missed `RpcSpawn`.
void PlayerAnimations::WriteSpawnState(WireWriter& writer) const { writer.Write(spawned || spawnDelayCor.Running()); }
// The writer counts a stand-up in progress as finished, so someone joining in the middle of it has
// `spawned` set at once instead of waiting for a delay whose start was missed.
void PlayerAnimations::ReadSpawnState(WireReader& reader) { spawned = reader.Read<bool>(); }

void PlayerAnimations::Update() {
  // The angle is made signed before scaling: a pitch of 280 degrees is -80 and gives 1, and 40
  // gives -0.5.
  if (IsServer() && look) anim3ps->SetFloat("Look", DeltaAngle(0, PCC->cameraT->Euler().x) / kFullLookUp);
  if (!spawned) return;
  if (IsOwner() && isFiring) anim1ps->SetInt("PistolShotAnim", rndAnim = RandomInt(0, kFireVariants));
  // A host that owns the player drives both animators, and another client drives neither; a null
  // stands for the one that is not driven here.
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
  if (IsServer()) {
    playerInfo->PlayerCheckSkin();
    Get<PlayerGestures>()->CheckGestures();
  }
  // On a first start a plain client leaves the pose alone: the player may already be up, and the
  // body follows the server's animator.
  if (!firstTime || IsServer()) LieDown();
}

void PlayerAnimations::LieDown() {
  anim3ps->Play("SleepIdle", kLegsLayer);
  anim3ps->Play(armsName, kHandsLayer);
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
  // `spawned` stays false during the delay, so this test is what keeps a second call from starting
  // another.
  if (!spawnDelayCor.Running()) spawnDelayCor = StartRoutine(SpawnDelayCor());
}

Routine PlayerAnimations::SpawnDelayCor() {
  co_await Seconds(kStandUpTime);
  if (IsOwner()) {
    PCC->cameraController->SetRotation(0, PCC->cameraController->Yaw());
    SetFirstPerson(true);
  }
  // Each peer times the delay for itself. Death stops the routine, so a player killed while
  // getting up is not marked as up later.
  spawned = true;
}

void PlayerAnimations::SetFirstPerson(bool on) {
  mainCam->GetObject().SetActive(on);
  tpsCam->GetObject().SetActive(!on);
  anim1ps->GetObject().SetActive(on);
  // The server hides only the skins, because the body's animator must keep running for the clients
  // that follow it.
  IsServer() ? playerInfo->Set3psSkins(!on) : Set3ps(!on);
}

void PlayerAnimations::Set3ps(bool shown) { anim3ps->GetObject().SetActive(shown); }

void PlayerAnimations::SetUpperLayers(float weight) {
  for (const int layer : {kHandsLayer, kLookLayer}) anim3ps->SetLayerWeight(layer, weight);
}

void PlayerAnimations::ServerToSleep() {
  if (!RequireServer()) return;
  ServerTakeInHands(-1, {});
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
  // Bounds what the client sent: 3 becomes 1. Before the player is up, it is dropped.
  if (spawned) SetDirectional(std::clamp(x, -1.f, 1.f), std::clamp(y, -1.f, 1.f));
}

void PlayerAnimations::SetAnimSpeed(float animSpeed) {
  if (spawned) anim1ps->SetFloat("SpeedMult", animSpeed);
}

void PlayerAnimations::ServerSetDirectional(float x, float y) {
  if (!RequireServer() || !spawned) return;
  SetDirectional(x, y);
  // Walking diagonally at (1, 1) has a length of about 1.41 and is capped at 1, while (0.5, 0)
  // plays at half speed.
  anim3ps->SetFloat("SpeedMult", std::min(Length(Vec2(x, y)), 1.f));
}

void PlayerAnimations::ServerSetJump(bool val) {
  // The exchange stores the new value and yields the old one, so the animator is touched only on a
  // change. Until the player is up, `inAir` is not updated either.
  if (RequireServer() && spawned && std::exchange(inAir, val) != val) anim3ps->SetBool("InAir", val);
}

void PlayerAnimations::ServerDeath() {
  if (!RequireServer()) return;
  // Clients drop the body when this value changes; `Death` handles the view, the colliders and the
  // animators.
  ragdolled = true;
  playerInfo->PlayerDie();
  Get<PlayerGestures>()->PlayerDie();
  Death();
  RpcDeath();
}

void PlayerAnimations::OnRpcDeath() {
  if (IsOwner()) {
    UIManager::Instance->WC->UpdateWheel(RentManager::SlotLostAtDeath());
    RentManager::PlayerDie();
  }
  Death();
}

void PlayerAnimations::Death() {
  GoDown();
  capsuleSleep->SetEnabled(true);
  if (IsOwner()) {
    Calm(*anim1ps);
    StopAiming();
    SetFirstPerson(false);
  }
  worn->HideAll();
  if (IsServer()) PushRagdoll();
}

void PlayerAnimations::GoDown() {
  FXEnable(false);
  spawned = inAir = isFiring = false;
  // Left running, it would give the owner the first-person view and set `spawned` again after
  // death.
  spawnDelayCor.Stop();
  reloadCor.Stop();
  // A pending end of stun would likewise put the body back under the model root and return control
  // to the owner.
  CancelCall("UnstunDelay");
  serverCC->SetEnabled(false);
  if (!IsServer()) return;
  Calm(*anim3ps);
  // A trigger that was never consumed stays set and could stand the body up later.
  anim3ps->ResetTrigger("WakeUp");
}

void PlayerAnimations::Calm(Animator& animator) {
  for (const char* flag : {"InAir", "Spray", "Chop", "Zoom", "Throwing", "Insta"}) animator.SetBool(flag, false);
  for (const char* trigger : {"PistolShot", "Reload"}) animator.ResetTrigger(trigger);
  animator.SetFloat("SpeedMult", 0);
}

void PlayerAnimations::PushRagdoll() {
  const std::array axes{kForward, kUp, kRight};
  const Vec3 axis = RandomElement(axes);
  Rigidbody& bone = *RandomElement(rbRagdolls);
  // The axis is turned into the bone's own frame, so the same choice pushes differently depending
  // on how the bone lies.
  bone.AddForce(bone.Rotation() * axis * static_cast<float>(RandomInt(10, 20)), ForceMode::impulse);
}

// A fallen body is taken out of the player's object, which follows it instead of dragging it along.
void PlayerAnimations::RagdollChange(bool, bool after, bool asServer) {
  if (asServer) return;
  Object& body = anim3ps->GetObject();
  SetUpperLayers(!after && curWep ? 1 : 0);
  // A stun leaves a blend time of half a second here, and this switch has to be immediate.
  ragdolHelper->blendTime = 0;
  ragdolHelper->SetRagdolled(false);
  // Done for a fall too, before the body is detached, so that it drops from the player's place and
  // not from where an earlier fall left it.
  body.SetParent(PCC->modelRoot.Get(), false);
  body.SetLocalPose({}, {});
  if (!after) return;
  Set3ps(true);
  body.SetParent(nullptr);
  ragdolHelper->SetRagdolled(true);
}

void PlayerAnimations::ServerStun(bool what) {
  if (!RequireServer()) return;
  Stun(what);
  RpcStun(what);
}

void PlayerAnimations::OnRpcStun(bool what) {
  // The server has already run `Stun` itself, so a host must not run it twice.
  if (!IsServer()) Stun(what);
}

void PlayerAnimations::Stun(bool what) {
  if (IsOwner() && what) {
    SetFirstPerson(false);
    PCC->Death();
  }
  if (IsOwner()) what ? UIManager::Instance->Stun() : UIManager::Instance->Unstun();
  ragdolHelper->blendTime = kStunBlendTime;
  ragdolHelper->SetRagdolled(what);
  // On recovery the body stays detached while it gets up, and `UnstunDelay` takes it back after
  // `kStandUpTime`.
  what ? anim3ps->GetObject().SetParent(nullptr) : CallAfter("UnstunDelay", kStandUpTime, &Self::UnstunDelay);
}

void PlayerAnimations::UnstunDelay() {
  Object& body = anim3ps->GetObject();
  if (IsOwner()) {
    PCC->Respawn();
    SetFirstPerson(true);
    PCC->Spawn();
    // The body's heading has to be read before its pose is reset below; it makes the player look
    // the way the body was facing.
    PCC->cameraController->SetRotation(0, body.Euler().y);
  }
  body.SetParent(PCC->modelRoot.Get(), false);
  body.SetLocalPose({}, {});
}

void PlayerAnimations::ClientDespawn() {
  if (!RequireClient()) return;
  RagdollChange(false, false, false);
  zoomCor.Stop();
}

void PlayerAnimations::ServerDespawn() {
  // Empties the hands, the attachments and the worn slots in the replicated values, where -1 means
  // nothing.
  curWepId = -1;
  curAttaches = std::vector<int>(AttachIndex::kCount);
  for (Replicated<int>* slot : Slots()) *slot = -1;
  GoDown();
  // An unused trigger could otherwise play after the pose has been reset.
  anim3ps->ResetTrigger("ToSleep");
  LieDown();
  playerInfo->ServerDespawn();
}

std::vector<PlayerAnimations::Driven> PlayerAnimations::DrivenHere() const {
  std::vector<Driven> driven;
  // The arms play what the hands do on their base layer, the body on a layer of its own. For a
  // client that does not own the player the list is empty, so `SetOnBoth` does nothing there.
  if (IsOwner()) driven.push_back({*anim1ps, 0});
  if (IsServer()) driven.push_back({*anim3ps, kHandsLayer});
  return driven;
}

void PlayerAnimations::SetOnBoth(const AnimId& flag, bool value) const {
  for (const Driven& hands : DrivenHere()) hands.animator.SetBool(flag, value);
}

void PlayerAnimations::ForceUpdateFNA() { FNA->SendAll(); }

std::vector<Ref<Collider>> PlayerAnimations::PlayerHitboxes() const {
  return anim3ps->GetObject().GetAllInTree<Collider>();
}

}  // namespace df
