/*
 * Implements a set of independent helpers for trying things out by hand: loading scenes, taking
 * screenshots, placing models, starting a server or client, and moving cameras. Each registers
 * itself as a component and describes its fields and operations by name. They share no state, and
 * each acts on its own start, update, trigger or operation.
 */
#include "game/developer/scene_tools.h"

#include "game/player/player_stats.h"
#include "game/records/camera_main.h"
#include "platform/animation/animator.h"
#include "platform/input/controls.h"
#include "platform/input/input.h"
#include "platform/net/network.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "platform/storage/files.h"

namespace df {

REGISTER_COMPONENT(TestSceneLoad);
REGISTER_COMPONENT(Screenshot);
REGISTER_COMPONENT(TestBounds);
REGISTER_COMPONENT(TestHud);
REGISTER_COMPONENT(TestCamera);
REGISTER_COMPONENT(TestChangeFOV);
REGISTER_COMPONENT(TestControl);
REGISTER_COMPONENT(SetMainCameraTest);

void TestSceneLoad::Describe(Type<TestSceneLoad>& type) {
  type.Field("scene", &TestSceneLoad::scene);
  type.Field("load", &TestSceneLoad::load);
}

void TestSceneLoad::OnStart() {
  // Additive loading keeps the current scene, with this object in it.
  if (load && Network::IsServer()) Scenes::LoadInBackground(scene, Scenes::Mode::additive);
}

void TestSceneLoad::OnTriggerEnter(Collider& other) {
  // Other players' bodies enter the trigger too, but only the one owned here may change the scenes
  // of this process.
  if (const Ref<PlayerStats> player = other.Get<PlayerStats>(); !player || !player->IsOwner()) return;
  if (load) {
    Scenes::LoadInBackground(scene, Scenes::Mode::additive);
  } else {
    Scenes::Unload(scene);
  }
}

void Screenshot::Describe(Type<Screenshot>& type) {
  type.Field("factor", &Screenshot::factor);
  type.Operation("CaptureScreen", &Screenshot::CaptureScreen);
}

void Screenshot::CaptureScreen() {
  // Read before the resize, because it is needed to restore the window. With a factor of 2, a
  // window of 1280 by 720 is captured at 2560 by 1440.
  const IVec2 size = Window::Size();
  Window::Resize(size * factor);
  const Image picture = Window::Capture();
  Window::Resize(size);
  // The relative name resolves against the process's working directory.
  Files::Write(std::filesystem::absolute("screen.png"), picture.EncodePng());
}

void TestBounds::Describe(Type<TestBounds>& type) {
  type.Field("itemHolder", &TestBounds::itemHolder);
  type.Field("akm", &TestBounds::akm);
  type.Operation("ResetItem", &TestBounds::ResetItem);
  type.Operation("Match", &TestBounds::Match);
}

void TestBounds::Match() {
  const Object& model = akm->Child(0);
  const Vec3 center = model.Get<BoxCollider>()->Center();
  akm->SetPosition(2.f * itemHolder->Position() - (model.ToWorld(center) - model.Position()));
}

void TestHud::Describe(Type<TestHud>& type) {
  type.Operation("StartServer", &TestHud::StartServer);
  type.Operation("StartClient", &TestHud::StartClient);
}

void TestHud::StartServer() { Network::Server().Start(); }
void TestHud::StartClient() { Network::Client().Start(); }

void TestCamera::Describe(Type<TestCamera>& type) { type.Field("anim", &TestCamera::anim); }

void TestCamera::Update() {
  if (!Input::PointerDown()) return;
  anim->SetEnabled(true);
  anim->Play("New Animation");
}

void TestChangeFOV::Describe(Type<TestChangeFOV>& type) {
  type.Field("cull", &TestChangeFOV::cull);
  type.Operation("Change", &TestChangeFOV::Change);
}

void TestChangeFOV::Change(float value) {
  // Any other value, such as 1.5, is ignored, and an empty table has no first entry to change. The
  // distances are 100, 150 and 200 for 0, 1 and 2.
  if ((value == 0 || value == 1 || value == 2) && !cull->cullDistances.empty()) {
    cull->cullDistances.begin()->second = 100 + 50 * value;
  }
}

void TestControl::Describe(Type<TestControl>& type) {
  type.Field("camera", &TestControl::camera);
  type.Field("speed", &TestControl::speed);
}

// The heading is the object's, so the camera below it only pitches.
void TestControl::Update() {
  constexpr float kDegreesPerUnit = 12;
  constexpr float kPitchLimit = 60;
  Object& self = GetObject();
  const Vec2 stick = Controls::Axis("Joystick0"), pad = Controls::Axis("Touchpad0");
  // The stick is a speed and scales with the frame time: full forward at speed 10 moves 0.2 in
  // 0.02 s. The pad below is not scaled by time, so one unit always turns 12 degrees.
  self.SetPosition(Position() + (self.Forward() * stick.y + self.Right() * stick.x) * speed * Clock::Delta());
  // Multiplying from the left turns the object about the world's up axis, whatever its own tilt.
  self.SetRotation(AngleAxis(kDegreesPerUnit * pad.x, kUp) * Rotation());
  // The pitch is kept in a field, so the limit holds across frames: at 58, a pad value of 0.5 adds
  // 6 and stops at 60.
  rotation = std::clamp(rotation + kDegreesPerUnit * pad.y, -kPitchLimit, kPitchLimit);
  camera->SetLocalEuler({-rotation, 0, 0});
}

void SetMainCameraTest::OnStart() { CameraMain::SetMainCamera(*Get<Camera>()); }

}  // namespace df
