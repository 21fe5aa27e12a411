#pragma once

#include <vector>

#include "platform/physics/listeners.h"
#include "platform/scene/scene_event.h"

// Triggers whose reactions are bound in scene data.

namespace df {

/// Fires when this client's own player walks in or out.
class TriggerEnter final : public Component, public TriggerListener {
 public:
  static void Describe(Type<TriggerEnter>& type);

 private:
  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  Routine LeaveDedicatedServerCor();

  bool destroyOnServer = false;
  bool triggerCalled = false;    // the player is inside
  bool haveNearTrigger = false;  // leaving fires again those of `nearTriggers` that the player is still in
  std::vector<Ref<TriggerEnter>> nearTriggers;
  SceneEvent events;
  bool onExit = false;
  SceneEvent exit;
};

/// Fires with any collider that comes or goes.
class TriggerEnterCollider final : public Component, public TriggerListener {
 public:
  static void Describe(Type<TriggerEnterCollider>& type);

 private:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  SceneEvent enter;
  bool onExit = false;
  SceneEvent exit;
};

/// Fires every fixed step with each collider that is inside.
class TriggerStayCollision final : public Component, public TriggerListener {
 public:
  static void Describe(Type<TriggerStayCollision>& type);

 private:
  void OnTriggerStay(Collider& other) override;

  SceneEvent stay;
};

}  // namespace df
