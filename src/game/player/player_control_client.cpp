/*
 * Drives a player from the controls on its owner and works out its gait on the server.
 * ReadControls feeds the camera and the walker each frame and sends the axes when they change; the
 * server keeps them in move, from which Update derives walking, running and the animation
 * direction. OnStartNetwork first strips the copies of other peers, so the code that uses the
 * walker, mover, camera controller or rigid body belongs to the owner. Spawn, Death and Respawn
 * switch between the moving body and one that is held still.
 */
#include "game/player/player_control_client.h"

#include "game/combat/animation/weapon_sway.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_animations.h"
#include "game/player/player_sensor.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/world/land/terrain_anchor.h"
#include "game/world/land/water_mesh_gen.h"
#include "platform/audio/sound_library.h"
#include "platform/core/random.h"
#include "platform/input/controls.h"
#include "platform/movement/camera_controller.h"
#include "platform/movement/followers.h"
#include "platform/movement/walker.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace df {
namespace {

/// A stick that leans further than this is a run.
constexpr float kFastestWalk = 0.6f;

template <class... Kinds>
void DestroyAllInTree(const Object& root) {
  // The comma fold goes through the kinds in the order given, and finishes one before it gathers
  // the next.
  const auto destroy = [](const auto& components) {
    for (const auto& component : components) component->DestroyNow();
  };
  (destroy(root.GetAllInTree<Kinds>()), ...);
}

}  // namespace

REGISTER_COMPONENT(PlayerControlClient);

void PlayerControlClient::Describe(Type<PlayerControlClient>& type) {
  type.Field("playerSensor", &Self::playerSensor);
  type.Field("modelRoot", &Self::modelRoot);
  type.Field("cameraT", &Self::cameraT);
  type.Field("cam", &Self::cam);
  type.Field("depthCam", &Self::depthCam);
  type.Field("cameraController", &Self::cameraController);
  type.Field("WS", &Self::WS);
  type.Field("ownerObjects", &Self::ownerObjects);
  type.Field("viewItemLayers", &Self::viewItemLayers);
  type.Field("hitTreeLayers", &Self::hitTreeLayers);
  type.Field("additionalRaycastLayers", &Self::additionalRaycastLayers);
  type.Field("offsetRaycast", &Self::offsetRaycast);
  type.Field("delaygroundDistance", &Self::delaygroundDistance);
}

// StripForOthers later destroys mover, walker, followP and rb on copies that are not the owner's,
// so these must not be used there.
void PlayerControlClient::OnWake() {
  PS = Get<PlayerStats>();
  PA = Get<PlayerAnimations>();
  PI = Get<PlayerInventory>();
  PSS = Get<PlayerSoundsSystem>();
  mover = Get<Mover>();
  walker = Get<Walker>();
  followP = Get<FollowPosition>();
  rb = Get<Rigidbody>();
}

// A copy keeps its role for good: the network layer never hands a pooled one to its owner's client.
void PlayerControlClient::OnStartNetwork() {
  // Stripping cannot be undone, so a pooled copy that starts again skips it.
  if (std::exchange(inited, true)) return;
  IsOwner() ? SetUpOwner() : StripForOthers();
  if (!IsServer()) playerSensor->GetObject().Destroy();
}

void PlayerControlClient::SetUpOwner() {
  for (const Ref<Object>& object : ownerObjects) object->SetActive(true);
  // Comes before Play, or it would silence the two tracks just started.
  SoundLibrary::StopAll();
  SoundLibrary::Play({"Music Ambience", "Horror Ambience LOOP"});
  GetObject().GetInTree<WaterMeshGen>()->ProceduralMeshGeneration();
  AnchorTerrainTo(GetObject());
}

// The objects stay, as their poses are replicated and rays start from them.
void PlayerControlClient::StripForOthers() {
  for (const Ref<Object>& object : ownerObjects) object->Destroy();
  DestroyAllInTree<Walker, SmoothPosition, Mover, CameraController, TurnToHeading, FollowPosition>(GetObject());
  rb->DestroyNow();
}

void PlayerControlClient::Update() {
  if (!PS->spawned) return;
  // Comes before the gait is worked out below, which reads grounded. On a host both the server's
  // and the owner's parts run.
  if (IsServer()) CheckGround();
  if (IsOwner()) {
    if (!PS->isStunned) ReadControls();
    RecoverRecoil();
    if (PS->canMove) PlayerView();
    AdditionalRaycast();
  }
  if (PS->canMove && (IsOwner() || IsServer())) PlayerViewTrees();
  if (IsServer()) {
    const float lean = Length(move);
    // A lean of 0.5 on the ground is a walk and 0.8 a run. In the air 0.5 is a run too, since
    // running is whatever movement is not walking; a lean of 0 is neither.
    const bool walking = lean > 0 && grounded && lean <= kFastestWalk;
    PS->SetWalking(walking);
    PS->SetRunning(lean > 0 && !walking);
    PA->ServerSetDirectional(move.x, move.y);
  }
}

void PlayerControlClient::ReadControls() {
  move = Controls::Axis("Joystick");
  const Vec2 look = Controls::Axis("Touchpad");
  cameraController->Look(look);
  WS->Sway(look.x, look.y, move.x, move.y);
  // Zero is passed when movement is barred, or the walker would go on with its last input.
  walker->SetInput(PS->canMove ? move : Vec2());
  if (PS->canMove && Controls::Down("bJump")) walker->Jump();

  // A diagonal of (1, 1) has a length of about 1.41, so it is capped at 1.
  PA->SetAnimSpeed(std::min(Length(move), 1.f));
  PA->SetDirectional(move.x, move.y);
  // Nothing is sent while the stick rests in one place, so the server must hold on to the last
  // axes it got.
  if (std::exchange(movePrev, move) == move) return;
  SyncMoveVar(move.x, move.y);
  // Walking on, forward or to the right, ends a building action; stepping back from the building does not.
  if ((move.x > 0 || move.y > 0) && UIManager::Instance) UIManager::Instance->StopBuildAction();
}

// A host's axes are read afresh each frame, and the command would only bring back older ones.
void PlayerControlClient::OnSyncMoveVar(float x, float y) {
  // Each axis is limited by itself: (3, -0.5) becomes (1, -0.5).
  if (!IsOwner()) move = glm::clamp(Vec2(x, y), -1.f, 1.f);
}

void PlayerControlClient::CheckGround() {
  // With the defaults the ray is 1 long, from 0.5 above the feet to 0.5 below.
  const float reach = offsetRaycast + delaygroundDistance;
  const bool hit = ground.RaycastTouch(Position() + kUp * offsetRaycast, kDown, reach, PSS->footstepLayers).has_value();
  // The animation hears only of a change, not of each frame on the ground or in the air.
  if (std::exchange(grounded, hit) != hit) PA->ServerSetJump(!hit);
}

void PlayerControlClient::SetRecoil(const ItemBase* item, bool isZooming, bool isLaser) {
  if (!IsOwner()) return;
  // Plain fire divides the kick by 1, zoom or laser alone by 2, both by 3. With a recoil of 6 and
  // both, the size on each axis lies between 1 and 2.
  const float divider = (isZooming ? 2.f : 1.f) + (isLaser ? 1.f : 0.f);
  const float tmpX = RandomFloat(item->recoil / 2, item->recoil) / divider;
  const float tmpY = RandomFloat(item->recoil / 2, item->recoil) / (RandomInt(0, 2) == 1 ? -divider : divider);
  cameraController->Rotate(tmpY, -tmpX, true);
  recoilSpeed = item->recoilSpeed;
  // Stored with the opposite sign, and added up over quick shots, for RecoverRecoil to turn back.
  curX -= tmpX;
  curY -= tmpY;
}

void PlayerControlClient::RecoverRecoil() {
  // With a speed of 4 and a frame of 0.02 s the share is 0.08, so a curX of -2 gives back 0.16 and
  // leaves -1.84. The clamp keeps a long frame from turning back more than is left.
  const float share = Clamp01(recoilSpeed * Clock::Delta());
  const float stepX = curX * share, stepY = curY * share;
  cameraController->Rotate(stepY, -stepX, true);
  curX -= stepX;
  curY -= stepY;
}

void PlayerControlClient::Spawn() {
  if (RequireClient()) SetMoving(true);
}

void PlayerControlClient::Death() {
  if (!RequireClient()) return;
  SetMoving(false);
  // With movePrev at zero, a stick still held after the respawn counts as a change and is sent
  // again.
  move = movePrev = {};
}

void PlayerControlClient::Respawn() {
  if (!RequireClient()) return;
  // Death switched the following on; it stays off until the next death.
  followP->SetEnabled(false);
  cameraController->SetRotation(0, 0);
}

// Following and walking exclude each other, so they are switched together. Momentum and velocity
// are cleared both ways, so that no old motion carries over.
void PlayerControlClient::SetMoving(bool on) {
  followP->SetEnabled(!on);
  mover->SetEnabled(on);
  walker->SetEnabled(on);
  walker->SetPaused(!on);
  walker->SetMomentum({});
  rb->SetVelocity({});
  rb->SetKinematic(!on);
}

void PlayerControlClient::ServerTransform(bool what) {
  if (!RequireServer()) return;
  // The axes arrive only on a change, so without this the server could go on showing a stride.
  move = {};
  RpcTransform(what);
}

void PlayerControlClient::ServerDespawn() {
  move = {};
  // Back to the starting value, against which the next ground check compares.
  grounded = true;
  PI->ServerUnspawn();
  PA->ServerDespawn();
}

void PlayerControlClient::OnRpcSetPlayersCount(const std::string& val) {
  // The text is captured by value, as the reference may be gone when the delayed call runs.
  CallAfter("SetPlayersCount", 0, [val] { UIManager::Instance->SetPlayersCount(val); });
}

}  // namespace df
