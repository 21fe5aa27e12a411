/*
 * Instantiates a template, strips it to its renderers, lights and water, runs it briefly and takes
 * its portrait.
 */
#include "platform/render/renderer.h"
#include "platform/render/water_surface.h"
#include "platform/scene/template.h"
#include "rig/look/look_command.h"
#include "rig/stage.h"

namespace df {
namespace {

class LookTemplate final : public PortraitCommand {
  void DescribeSubject(CommandOptions& options) override {
    options.Require("name", &name, "The template");
    options.Add("--seconds", &seconds, "How long its effects run first");
    PortraitCommand::DescribeSubject(options);
  }

  Image Look(TestBed& bed) override {
    // Only what shows is kept, as the rest would look for a game around it.
    Object& holder = Object::Create("Holder");
    // The holder stays off while the template is filled in and stripped, so the unwanted
    // components are gone before anything beneath it becomes active.
    holder.SetActive(false);
    Template(name).Instantiate(&holder).SetActive(true);
    for (const Ref<Component>& component : holder.GetAllInTree<Component>()) {
      if (!component.As<Renderer>() && !component.As<Light>() && !component.As<WaterSurface>()) component->DestroyNow();
    }
    holder.SetActive(true);
    // Runs before the measuring, so the box fits the state that is pictured.
    bed.Run(seconds);
    return Portrait(Stage::Measure(holder));
  }

  std::string name;
  float seconds = 0.2f;
};

REGISTER_RIG_COMMAND(LookTemplate, "look template", "Draws what a template shows");

}  // namespace
}  // namespace df
