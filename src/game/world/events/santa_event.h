#pragma once

#include <vector>

#include "platform/net/network_component.h"

namespace df {

/// Every so often the server brings the object "main" down somewhere and says so in the chat. It lands at one of
/// "points", or else within the box of this object's scale.
class SantaEvent final : public NetworkComponent {
 public:
  static void Describe(Type<SantaEvent>& type);

  ObserversCall<Vec3> RpcRunEvent{this, &SantaEvent::RunEvent};

  void RunEvent(Vec3 spawnPoint) { main->SetPosition(spawnPoint); }

 private:
  void OnStart() override;
  void ServerRunEvent();
  Vec3 DrawCandidate() const;

  bool enableEvent = false;
  float firstCallAfter = 60;
  float repeatTime = 1800;
  Ref<Object> main;
  bool customPoints = false;
  std::vector<Ref<Object>> points;
};

/// Plays the `AudioSource` beside it again and again, until it is disabled.
class RepeatAS final : public Component {
 public:
  static void Describe(Type<RepeatAS>& type) { type.Field("repeatTime", &RepeatAS::repeatTime); }

 private:
  void OnWake() override;
  void OnDisable() override { CancelCall("Repeat"); }

  float repeatTime = 60;
};

}  // namespace df
