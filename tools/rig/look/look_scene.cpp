/*
 * Loads a scene, replaces its cameras with one at the chosen place, and lets it run for a while
 * before the capture.
 */
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "rig/look/look_command.h"
#include "rig/stage.h"

namespace df {
namespace {

class LookScene final : public LookCommand {
  void DescribeSubject(CommandOptions& options) override {
    options.Require("name", &name, "The scene");
    options.Add("--at", &at, "Where the camera stands: x,y,z");
    options.Add("--yaw", &yaw, "Where it faces");
    options.Add("--pitch", &pitch, "How far it looks down");
    options.Add("--seconds", &seconds, "How long the scene runs first");
  }

  Image Look(TestBed& bed) override {
    constexpr float kSunYaw = 50;
    Scenes::Load(name);
    // Must come before the new camera is added, or that one would be switched off too.
    for (const Ref<Camera>& own : Scenes::FindComponents<Camera>()) own->SetEnabled(false);
    const auto isSun = [](const Ref<Light>& light) { return light->kind == Light::Kind::directional; };
    // A scene with a directional light of its own keeps its lighting; a second sun would brighten
    // it.
    if (std::ranges::none_of(Scenes::FindComponents<Light>(), isSun)) Stage::AddSun(kSunYaw);
    Stage::AddCamera(at, yaw, pitch);
    bed.Run(seconds);
    return Window::Capture();
  }

  std::string name;
  Vec3 at{0, 1.7f, 0};
  float yaw = 0;
  float pitch = 0;
  float seconds = 0.5f;
};

REGISTER_RIG_COMMAND(LookScene, "look scene", "Draws a scene from a place in it");

}  // namespace
}  // namespace df
