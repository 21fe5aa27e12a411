#pragma once

#include "game/player/player_sensor.h"
#include "platform/physics/listeners.h"

namespace df {

/// A trigger that marks, on the server, the players in it as being in the bunker. They are saved that way.
class BunkerReset final : public Component, public TriggerListener {
 private:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

/// A trigger that sets how far enemies notice a player who walks into it, until he walks into another.
class SensorRadiusChange final : public Component, public TriggerListener {
 public:
  static void Describe(Type<SensorRadiusChange>& type);

 private:
  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;

  PlayerSensor::SensorsTypes sensorType = PlayerSensor::SensorsTypes::standart;
};

}  // namespace df
