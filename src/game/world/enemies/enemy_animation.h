#pragma once

#include <string>
#include <vector>

#include "game/records/enemy_state.h"
#include "platform/model/model.h"
#include "platform/net/network_component.h"

namespace df {

class AnimatorController;
class CrowdPlayer;
class EnemyAI;
class EnemyStats;
class SkinnedMeshRenderer;

/// Carries an enemy's state from the server, where it starts and stops the attacks, to the clients, where it picks the
/// clip. The figure plays it on an animator of its own if it has one, and otherwise on a crowd player.
class EnemyAnimation final : public NetworkComponent {
 public:
  using State = EnemyState;

  static void Describe(Type<EnemyAnimation>& type);

  /// Each does nothing if it is in that state already.
  void ServerSetupIdleAnimation() { ServerSetup(State::Idle); }
  void ServerSetupWalkAnimation() { ServerSetup(State::Walk); }
  void ServerSetupAttackAnimation() { ServerSetup(State::Attack); }
  void ServerSetupRunAttackAnimation() { ServerSetup(State::RunAttack); }

  /// After a change of kind.
  void ServerUpdateCurAnimation(int zombietype);

  void AnimationsEnable();
  void AnimationsDisable();
  Routine DissolveMesh();

  Replicated<State> curState{this, State::None, &EnemyAnimation::OnCurState};
  std::string curAnimation;  ///< the clip that was last played here, from which the ragdoll falls

 private:
  void OnWake() override;
  void ServerSetup(State state);
  void OnCurState(State before, State after, bool asServer);
  void UpdateCurAnimation(int zombieType);
  void SetupAttacks() const;
  void PlayClip();
  void AnimEventCall(int id);

  ObserversCall<int> RpcUpdateCurAnimation{this, &EnemyAnimation::UpdateCurAnimation};

  Ref<Object> figure;                           // the living body; a dedicated server removes it
  const AnimatorController* gpuAnim = nullptr;  // the crowd player's clips
  Ref<SkinnedMeshRenderer> mr;                  // the figure's
  Ref<SkinnedMeshRenderer> sMesh;               // the ragdoll's
  std::vector<ModelRef> looks;                  // an enemy's id picks one

  Ref<EnemyStats> enemyStats;
  Ref<EnemyAI> enemyAi;
  Ref<CrowdPlayer> gpu;
  bool shown = false;
};

}  // namespace df
