#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/template.h"
#include "support/peer_test.h"

namespace df {
namespace {

using ModelObjectsTest = PeerTest;

TEST_F(ModelObjectsTest, AnotherBodyFollowsTheBonesOfEachCopy) {
  AddContent("templates/figure.json", R"({
    "model": "characters/survivor",
    "children": [{"name": "Other", "components": {"SkinnedMeshRenderer": {"model": "characters/hiker"}}}]})");
  Window::Open({.size = {64, 64}, .offScreen = true});
  Camera& camera = Object::Create("Camera").Add<Camera>();
  camera.clear = Camera::Clear::color;
  camera.GetObject().SetPosition({0, 1.2f, -2});
  const auto covered = [] { return Window::Capture().At(32, 32).a > 0; };

  Template("figure").Instantiate({0, 0, -50}, {});
  Object& figure = Template("figure").Instantiate();
  for (const auto& skin : figure.GetAllInTree<Renderer>()) skin->SetEnabled(skin->GetObject().Name() == "Other");
  EXPECT_TRUE(covered());
  figure.FindInTree("Hips")->SetPosition({0.8f, 1, 0});
  EXPECT_FALSE(covered());
}

}  // namespace
}  // namespace df
