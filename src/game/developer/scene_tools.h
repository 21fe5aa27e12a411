#pragma once

#include <string>

#include "platform/physics/listeners.h"
#include "platform/scene/component.h"

// Small tools for the developers' scene. None takes part in a game.

namespace df {

class Animator;
class Camera;

/// Loads or unloads "scene" when the local player walks into its trigger. A server loads it from the start.
class TestSceneLoad final : public Component, public TriggerListener {
 public:
  static void Describe(Type<TestSceneLoad>& type);

 private:
  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;

  std::string scene;
  bool load = false;
};

/// Saves the window as "screen.png", "factor" times as large.
class Screenshot final : public Component {
 public:
  static void Describe(Type<Screenshot>& type);
  void CaptureScreen();

 private:
  int factor = 1;
};

/// Centres an item's model, "akm", on "itemHolder".
class TestBounds final : public Component {
 public:
  static void Describe(Type<TestBounds>& type);
  void ResetItem() { akm->SetLocalPosition({}); }
  void Match();

 private:
  Ref<Object> itemHolder;
  Ref<Object> akm;
};

/// Starts a bare network side.
class TestHud final : public Component {
 public:
  static void Describe(Type<TestHud>& type);
  void StartServer();
  void StartClient();
};

/// Plays "anim" on a click.
class TestCamera final : public Component {
 public:
  static void Describe(Type<TestCamera>& type);

 private:
  void Update() override;

  Ref<Animator> anim;
};

/// Sets how far the camera "cull" draws the first layer that it has a distance for: 0, 1 and 2 are near, middle and
/// far.
class TestChangeFOV final : public Component {
 public:
  static void Describe(Type<TestChangeFOV>& type);
  void Change(float value);

 private:
  Ref<Camera> cull;
};

/// Moves its object with a stick and turns it with a pad, through anything in the way.
class TestControl final : public Component {
 public:
  static void Describe(Type<TestControl>& type);

 private:
  void Update() override;

  Ref<Object> camera;
  float speed = 10;
  float rotation = 0;
};

/// Makes its object's camera the main one.
class SetMainCameraTest final : public Component {
 private:
  void OnStart() override;
};

}  // namespace df
