/*
 * Places a viewer on the streamed map and captures what he sees, with MapStage doing the work. The
 * position is settled first, then heading, hour and light, and the capture comes last.
 */
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "rig/look/look_command.h"
#include "rig/map_stage.h"

namespace df {
namespace {

class LookPlace final : public LookCommand {
  void DescribeSubject(CommandOptions& options) override {
    options.Add("site", &site, "The site that --at is measured from; without one, the middle of the map");
    options.Add("--at", &at, "East, height above the ground, north");
    options.Add("--indoors", &indoors, "The height is from the site's level, not from what is highest there");
    options.Add("--yaw", &yaw, "The heading; 0 is north and 90 east");
    options.Add("--pitch", &pitch, "How far it looks down");
    options.Add("--hour", &hour, "The time of day, from 0 to 24");
    options.Add("--presets", &presets, "The numbers of the day's and the night's look");
    options.Add("--underground", &scene, "Adds this scene, and lights it as the bunker, by a torch");
  }

  Image Look(TestBed& bed) override {
    MapStage stage(bed);
    const Vec3 point = at + (site.empty() ? Vec3() : stage.places.Named(site).position);
    if (!scene.empty()) Scenes::Load(scene, Scenes::Mode::additive);
    // Outdoors the ground is found first and the viewer then raised from it: with a roof at 30 and
    // a height of 2, the feet come to 32. Indoors or underground the height counts from the site's
    // own position, since a ray from above would stop at the roof.
    stage.Visit(indoors || !scene.empty() ? point : stage.VisitGround({point.x, point.z}) + kUp * at.y);
    stage.Face(yaw, pitch);
    stage.SetHour(hour, presets.x, presets.y);
    // Also steps the bed, so the heading and hour set above have had a step before the capture.
    stage.SetUnderground(!scene.empty());
    return Window::Capture();
  }

  std::string site;
  std::string scene;
  Vec3 at;
  bool indoors = false;
  float yaw = 0;
  float pitch = 0;
  float hour = 12;
  IVec2 presets;
};

REGISTER_RIG_COMMAND(LookPlace, "look place", "Draws the map as one standing there sees it");

}  // namespace
}  // namespace df
