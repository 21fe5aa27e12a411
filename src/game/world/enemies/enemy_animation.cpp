/*
 * Turns an enemy's replicated state into attack loops on the server and into clips where the enemy
 * is shown. ServerSetup changes curState and has EnemyAI start or stop its attack; OnCurState then
 * plays the clip for the kind and state. AnimationsEnable and AnimationsDisable frame each time on
 * its feet, and outside it PlayClip does nothing.
 */
#include "game/world/enemies/enemy_animation.h"

#include "game/session/network_manager_custom.h"
#include "game/world/enemies/enemies_sounds_system.h"
#include "game/world/enemies/enemy_ai.h"
#include "game/world/enemies/enemy_control.h"
#include "game/world/enemies/enemy_stats.h"
#include "platform/animation/crowd_player.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace df {
namespace {

constexpr float kDissolveTime = 2;
constexpr float kFadeTime = 0.15f;
constexpr int kFootstepEvent = 0;
constexpr int kHitEvent = 1;

/// By kind, and then by state: idle, walk, running attack, attack.
constexpr std::array<std::array<const char*, 4>, 4> kClips{{
    {"Idle_Calm", "Walk_Calm", nullptr, "Attack_Calm"},
    {"Idle_Calm", "Walk_Hold", nullptr, "Attack_Hold"},
    {"Idle_Fast", "Walk_Fast", "RunAttack_Fast", "Attack_Fast"},
    {"Idle_Calm", "Walk_Fast", "RunAttack_Fast", "Attack_Fast"},
}};

// Null means an unknown kind or a pair without a clip, such as kind 0 in a running attack. None
// has no column, so PlayClip turns it away first.
const char* ClipFor(std::size_t kind, EnemyState state) {
  return kind < kClips.size() ? kClips[kind].at(static_cast<std::size_t>(state)) : nullptr;
}

}  // namespace

REGISTER_COMPONENT(EnemyAnimation);

void EnemyAnimation::Describe(Type<EnemyAnimation>& type) {
  type.Field("figure", &EnemyAnimation::figure);
  type.Field("gpuAnim", &EnemyAnimation::gpuAnim);
  type.Field("mr", &EnemyAnimation::mr);
  type.Field("sMesh", &EnemyAnimation::sMesh);
  type.Field("looks", &EnemyAnimation::looks);
}

void EnemyAnimation::OnWake() {
  enemyStats = Get<EnemyStats>();
  enemyAi = Get<EnemyAI>();
  if (IsServer() && !*NetworkManagerCustom::isHost) figure->Destroy();
}

void EnemyAnimation::ServerSetup(State state) {
  if (!RequireServer() || *curState == state) return;
  curState = state;
  SetupAttacks();
}

void EnemyAnimation::ServerUpdateCurAnimation(int zombietype) {
  if (!RequireServer()) return;
  SetupAttacks();
  RpcUpdateCurAnimation(zombietype);
}

void EnemyAnimation::SetupAttacks() const {
  // The hyper kind gets its loop from RunAttack, the others from Attack. Starting a loop that is
  // running does nothing, so this may be repeated after a change of kind.
  if (*enemyStats->zombieType == ZombieType::kHyper) {
    *curState == State::RunAttack ? enemyAi->StartRunAttack() : enemyAi->StopRunAttack();
  } else {
    *curState == State::Attack ? enemyAi->StartAttack() : enemyAi->StopAttack();
  }
}

void EnemyAnimation::OnCurState(State, State, bool asServer) {
  if (!asServer) PlayClip();
}

// The call may come before the replicated kind.
void EnemyAnimation::UpdateCurAnimation(int zombieType) {
  if (!IsServer()) enemyStats->zombieType = zombieType;
  PlayClip();
}

void EnemyAnimation::PlayClip() {
  // A change that arrives while hidden is not lost, since AnimationsEnable calls this again at its
  // end.
  if (!shown || *curState == State::None) return;
  const char* clip = ClipFor(*enemyStats->zombieType, curState);
  if (!clip) return Log::Error("no enemy type");
  curAnimation = clip;
  figure->SetActive(true);
  gpu ? gpu->Play(clip) : figure->Get<Animator>()->CrossFadeInSeconds(clip, kFadeTime);
}

void EnemyAnimation::AnimationsEnable() {
  if (IsServer()) ServerSetupIdleAnimation();
  if (!IsClient()) return;
  // Made once and kept for later lives, so the event is hooked up only once.
  if (!gpu && gpuAnim) {
    gpu = GetObject().Add<CrowdPlayer>();
    gpu->Init(*gpuAnim, *figure);
    gpu->animEvent.Add(this, &EnemyAnimation::AnimEventCall);
  }
  // The id is replicated, so everyone sees the same look: with 3 looks, id 7 gives 7 % 3 = 1. The
  // list must not be empty.
  const ModelRef& look = looks.at(static_cast<std::size_t>(*Get<EnemyControl>()->enemyId) % looks.size());
  mr->SetModel(look);
  sMesh->SetModel(look);
  sMesh->dissolve = 0;
  shown = true;
  PlayClip();
}

void EnemyAnimation::AnimationsDisable() {
  // Without None, the next Idle could pass for no change. This skips SetupAttacks, so EnemyAI has
  // to stop the attack loops itself.
  if (IsServer()) curState = State::None;
  shown = false;
  if (figure) figure->SetActive(false);
}

void EnemyAnimation::AnimEventCall(int id) {
  if (id == kFootstepEvent) Get<EnemyControl>()->ESS->PlayFootstepSound();
  if (id == kHitEvent) enemyAi->Attack();
}

// Takes two seconds at any frame rate: a frame of 0.1 seconds adds 0.05. The loop stops short of
// 1, hence the last line.
Routine EnemyAnimation::DissolveMesh() {
  for (float step = 0; step < 1; step += Clock::Delta() / kDissolveTime) {
    sMesh->dissolve = step;
    co_await NextFrame();
  }
  sMesh->dissolve = 1;
}

}  // namespace df
