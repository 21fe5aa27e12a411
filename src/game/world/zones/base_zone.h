#pragma once

#include <vector>

#include "platform/physics/listeners.h"

namespace df {

class Damage;
class EnemyStats;
class PlayerStats;

/// A trigger that acts every `calPeriod` seconds on whoever stands in it. It works on the server; elsewhere it removes
/// its object, so give it one of its own.
class BaseZone : public Component, public TriggerListener {
 public:
  template <class Who>
  struct Occupant {
    Ref<Who> who;
    Ref<Damage> hitBox;
  };

  static void Describe(Type<BaseZone>& type);

  /// For a player who clears his own lists.
  void RemovePlayerFromZone(const Ref<PlayerStats>& player);

  /// Lets go of everybody. Those inside count again once they have left and come back.
  void DisableZone();

  const std::vector<Occupant<PlayerStats>>& Players() const { return players; }

  /// Those that have been despawned since they came in are forgotten first.
  const std::vector<Occupant<EnemyStats>>& Enemies();

 protected:
  virtual void FireEvent() = 0;
  virtual void TriggerEnterAddZone(PlayerStats& ps) = 0;
  virtual void TriggerExitRemoveZone(PlayerStats& ps) = 0;

  bool fireOnEnter = false;

 private:
  void OnStart() override;
  void OnDisable() override { DisableZone(); }
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void StopIfEmpty();
  Routine CalcTimerCor();

  std::vector<Occupant<PlayerStats>> players;
  std::vector<Occupant<EnemyStats>> enemies;
  bool triggerEnemies = false;
  float calPeriod = 1;
  RoutineHandle calcTimer;
};

}  // namespace df
