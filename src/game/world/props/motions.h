#pragma once

#include "platform/net/network_component.h"

namespace df {

class Rigidbody;

/// Pulls the body beside it down harder than the world does, on the server and while "isSpawned", whenever it has one.
class Gravity final : public NetworkComponent {
 public:
  static void Describe(Type<Gravity>& type);

 private:
  void OnStartServer() override { isUpdating = true; }
  void OnStopServer() override { isUpdating = false; }
  void OnDisable() override { isUpdating = false; }
  void FixedUpdate() override;

  Ref<Rigidbody> rb;
  float gravity = 5;
  bool isSpawned = false;
  bool isUpdating = false;
};

/// Stays at "parent" and all but level, however that turns.
class HeadFollower final : public Component {
 public:
  static void Describe(Type<HeadFollower>& type) { type.Field("parent", &HeadFollower::parent); }

 private:
  void Update() override;

  Ref<Object> parent;
};

}  // namespace df
