/*
 * Registers the sensor's fields and switches its radius between two configured values; any type
 * but bunker gets the main one, by default 20 against 5.
 */
#include "game/player/player_sensor.h"

#include "game/player/player_stats.h"

namespace df {

REGISTER_COMPONENT(PlayerSensor);

void PlayerSensor::Describe(Type<PlayerSensor>& type) {
  type.Field("mainRadius", &PlayerSensor::mainRadius);
  type.Field("bunkerRadius", &PlayerSensor::bunkerRadius);
  type.Field("ps", &PlayerSensor::ps);
  type.Field("t", &PlayerSensor::t);
}

void PlayerSensor::SetRadius(SensorsTypes type) { radius = type == SensorsTypes::bunker ? bunkerRadius : mainRadius; }

}  // namespace df
