/*
 * Opens one interface template on a canvas in front of a simple lit scene, brings it to the wanted
 * state and captures it. The steps run in a fixed order: language, backdrop, screen, events,
 * objects to show, then taps. Time passes between them so that each acts on what the one before
 * has brought up.
 */
#include "driver/screen_driver.h"
#include "platform/core/strings.h"
#include "platform/localization/localization.h"
#include "platform/render/window.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen_graph.h"
#include "rig/look/look_command.h"
#include "rig/stage.h"

namespace df {
namespace {

constexpr double kFadeTime = 1;

// An empty option gives no names at all, so the loop over it does nothing.
std::vector<std::string> Names(const std::string& list) {
  return list.empty() ? std::vector<std::string>() : Split(list, ',');
}

/// Shows an interface template over sunlit snow, and reports any text that does not fit.
class LookScreen final : public LookCommand {
  void DescribeSubject(CommandOptions& options) override {
    options.Require("template", &name, "Such as ui/sample, popups/InfoPopup or interface/root");
    options.Add("--language", &language, "ru, en, vi, th, pt, be, es or zh");
    options.Add("--send", &events, "Events for the screen graph, separated by commas");
    options.Add("--show", &shown, "Objects to switch on, likewise");
    options.Add("--tap", &tapped, "Widgets to tap, likewise");
  }

  Image Look(TestBed& bed) override {
    // Checked and set before the screen is made, so the template comes up in the chosen language.
    const std::optional<int> index = Localization::FindLanguage(language);
    if (!index) throw std::runtime_error("There is no language " + language);
    Localization::SetLanguage(*index);
    Stage::AddSun(60);
    Stage::AddGround();
    Stage::AddCamera({0, 1.7f, 0});

    Object& screen = Open();
    bed.Step();
    for (const std::string& event : Names(events)) ScreenGraph::Send(event);
    for (const std::string& object : Names(shown)) screen.FindInTree(object)->SetActive(true);
    bed.Run(kFadeTime);
    for (const std::string& widget : Names(tapped)) {
      // Taps go one at a time with a wait after each, so a later name may be a widget that an
      // earlier tap opened.
      ScreenDriver(bed, *peer).Tap(widget);
      bed.Run(kFadeTime);
    }
    // Logged as errors so that LookCommand::Run prints them and returns 1; the picture is still
    // saved.
    for (const std::string& flaw : ScreenDriver::TextFlaws()) Log::Error("{}", flaw);
    return Window::Capture();
  }

  Object& Open() const {
    Object& canvas = Object::Create("Canvas");
    canvas.Add<Canvas>();
    Object& screen = Template(name).Instantiate(&canvas);
    // Switches the screen on even if its template is stored inactive.
    screen.SetActive(true);
    return screen;
  }

  std::string name;
  std::string language = "en";
  std::string events;
  std::string shown;
  std::string tapped;
};

REGISTER_RIG_COMMAND(LookScreen, "look screen", "Draws a screen of the interface");

}  // namespace
}  // namespace df
