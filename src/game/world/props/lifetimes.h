#pragma once

#include <string>

#include "platform/core/color.h"
#include "platform/net/network_component.h"

// Components that decide how long their object, or a part of it, stays.

namespace df {

/// The server despawns its object after "curDelay" seconds.
class DelayDestroy final : public NetworkComponent {
 public:
  static void Describe(Type<DelayDestroy>& type) { type.Field("curDelay", &DelayDestroy::curDelay); }

 private:
  void OnStart() override;
  void Update() override;

  float curDelay = 0;
};

/// At its start it removes its "wholeObject", or else the "colliders" of its object and of those above.
class DestroyServerObject final : public Component {
 public:
  static void Describe(Type<DestroyServerObject>& type);

 private:
  void OnStart() override;

  bool wholeObject = false;
  bool colliders = false;
};

/// The first object with one outlives scene loads, and any later one removes itself.
class DontDestroy final : public Component {
 private:
  static inline PeerLocal<Ref<DontDestroy>> _instance;

  void OnStart() override;
};

/// A note about a zone for whoever edits the scene. It is gone in play.
class ZoneView final : public Component {
 public:
  static void Describe(Type<ZoneView>& type);

 private:
  void OnWake() override { Destroy(); }

  Color colorZone;
  float SphereRadius = 2;
  std::string nameZone;
};

}  // namespace df
