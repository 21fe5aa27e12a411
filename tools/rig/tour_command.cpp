/*
 * Selects registered tours by name, plays them one after another and turns the number of failures
 * into the exit status. A failed tour does not stop those after it.
 */
#include "rig/rig_command.h"
#include "rig/tour.h"

namespace df {
namespace {

class TourCommand final : public RigCommand {
  void Describe(CommandOptions& options) override {
    options.Add("name", &wanted,
                "The tour to play, with those named after it (\"building\" plays \"building-camp\" too); all of them "
                "if left out");
    options.Add("--exact", &exact, "Only the tour of that very name");
    options.Add("--out", &out, "The folder that gets a folder of pictures for each tour");
    options.Add("--list", &list, "Only print the tours' names");
  }

  int Run() override {
    // The name must itself be registered; a mere prefix is refused even if longer names start with
    // it.
    if (!wanted.empty() && !Tour::All().contains(wanted)) throw std::runtime_error("There is no tour " + wanted);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // so that a crash shows how far it got
    int failures = 0;
    for (const auto& [name, script] : Tour::All()) {
      // The dash matters: "building" also selects "building-camp" but not "buildings", and with
      // --exact neither.
      if (!wanted.empty() && name != wanted && (exact || !name.starts_with(wanted + "-"))) continue;
      fmt::print("{}\n", name);
      // When listing, nothing is played, so the failures stay at 0 and so does the status.
      if (!list && !Tour::Play(script, std::filesystem::path(out) / name)) ++failures;
    }
    if (!list) fmt::print("{}\n", failures == 0 ? "Everything held." : fmt::format("Tours that failed: {}", failures));
    return failures == 0 ? 0 : 1;
  }

  // Describe hands out the addresses of these fields, so their initial values are the defaults.
  std::string wanted;
  std::string out = "tours";
  bool list = false;
  bool exact = false;
};

REGISTER_RIG_COMMAND(TourCommand, "tour", "Lets the game play itself and saves screenshots");

}  // namespace
}  // namespace df
