#pragma once

#include "platform/scene/component.h"

namespace df {

class PlayerStats;

/// How near an enemy has to be to notice a player. It exists only on the server.
class PlayerSensor final : public Component {
 public:
  enum class SensorsTypes { standart, bunker };

  static void Describe(Type<PlayerSensor>& type);

  void SetRadius(SensorsTypes type);

  float radius = 20;
  Ref<PlayerStats> ps;
  Ref<Object> t;  ///< the player's object

 private:
  float mainRadius = 20;
  float bunkerRadius = 5;
};

}  // namespace df
