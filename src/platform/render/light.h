#pragma once

#include "platform/scene/component.h"

namespace df {

/// Shines along its object's forward axis. The directional light that was enabled last is the sun (or the moon), which
/// shows in the sky and alone casts shadows.
class Light final : public Component {
 public:
  enum class Kind { directional, point, spot };

  static void Describe(Type<Light>& type);

  Kind kind = Kind::point;
  Color color;
  float intensity = 1;
  float range = 10;      ///< where a point or spot light has faded to nothing
  float spotAngle = 50;  ///< the whole cone
  float flicker = 0;     ///< 0 to 1: how much it wavers, as a fire does
  bool shadows = true;
  /// A point or spot light with a room, a box in its object's space, lights nothing outside it. Lamps cast no shadows,
  /// so one that hangs in a room is kept from shining through the room's walls.
  Vec3 roomCenter;
  Vec3 roomSize;

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace df
