#pragma once

namespace df {

enum class DamageType {
  None,
  Bite,
  Blunt,
  Bullet,
  Cold,
  Electric,
  Explosion,
  Falling,
  Heat,
  Radiation,
  Slash,
  Stab,
  True
};
enum class BodyPart { Head, Body, Arm, Leg };

/// The marks that a hit can leave.
enum class AllDecals { poop };

}  // namespace df
