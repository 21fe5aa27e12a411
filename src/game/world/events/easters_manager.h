#pragma once

#include <optional>

#include "platform/net/network_component.h"
#include "platform/scene/template.h"

namespace df {

/// The world's secrets. The server now and then sets an apparition near a player, and each client raises a giant at the
/// edge of the map that its player comes to.
class EastersManager final : public NetworkComponent {
 public:
  enum class WorldSide { North, South, East, West };

  static inline PeerLocal<Ref<EastersManager>> instance;

  /// The rest between an apparition's end and the next.
  static inline PeerLocal<float> slenderPeriod{600};

  static void Describe(Type<EastersManager>& type);

  /// Starts the rest before the next apparition.
  static void SlenderGone();

  /// These take a `WorldSide`, and ignore any other number.
  void EnableElephant(int side);
  void DisableElephant(int side);

  bool needRaycast = false;  ///< on the server: an apparition is in the world
  float chance = 10;         ///< percent, at each check
  double nextSlender = 600;  ///< no check is made before this

 private:
  void OnWake() override;
  void OnStart() override;
  void SlenderGuyLogic();
  void SpawnSlender();

  bool enable = true;
  Template slenderPrefab{"Easters/SlenderGuy"};
  Template elephantPrefab{"Easters/Elephant"};
  /// Where the figure of each side stands, and how it is turned, in degrees.
  struct Side {
    Vec3& pos;
    Vec3& rot;
    Ref<Object>& figure;
  };
  std::optional<Side> SideOf(int side);

  Vec3 northPos{0, 0, 2048}, northRot{0, 0, 0};
  Vec3 southPos{0, 0, -2048}, southRot{0, 180, 0};
  Vec3 eastPos{2048, 0, 0}, eastRot{0, 90, 0};
  Vec3 westPos{-2048, 0, 0}, westRot{0, -90, 0};
  Ref<Object> nEl, sEl, eEl, wEl;
};

/// Lets the triggers of a scene reach the manager.
class Elephants final : public Component {
 public:
  static void Describe(Type<Elephants>& type);

  void EnableElephant(int side) { EastersManager::instance->EnableElephant(side); }
  void DisableElephant(int side) { EastersManager::instance->DisableElephant(side); }
};

}  // namespace df
