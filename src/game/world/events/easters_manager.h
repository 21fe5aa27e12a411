#pragma once

#include <array>

#include "platform/net/network_component.h"
#include "platform/scene/template.h"

namespace df {

/// The world's secrets. The server now and then sets an apparition near a player, and each client raises a giant at the
/// edge of the map that its player comes to.
class EastersManager final : public NetworkComponent {
 public:
  enum class WorldSide { North, South, East, West };

  static constexpr float kSlenderPeriod = 600;

  static inline PeerLocal<Ref<EastersManager>> instance;

  static void Describe(Type<EastersManager>& type);

  /// Starts the rest before the next apparition.
  static void SlenderGone();

  /// These take a `WorldSide`, and ignore any other number.
  void EnableElephant(int side);
  void DisableElephant(int side);

  bool needRaycast = false;             ///< on the server: an apparition is in the world
  float chance = 10;                    ///< percent, at each check
  double nextSlender = kSlenderPeriod;  ///< no check is made before this

 private:
  void OnWake() override;
  void OnStart() override;
  void SlenderGuyLogic();
  void SpawnSlender();

  bool enable = true;
  Template slenderPrefab{"Easters/SlenderGuy"};
  Template elephantPrefab{"Easters/Elephant"};
  std::array<Ref<Object>, 4> elephants;
};

/// Lets the triggers of a scene reach the manager.
class Elephants final : public Component {
 public:
  static void Describe(Type<Elephants>& type);

  void EnableElephant(int side) { EastersManager::instance->EnableElephant(side); }
  void DisableElephant(int side) { EastersManager::instance->DisableElephant(side); }
};

}  // namespace df
