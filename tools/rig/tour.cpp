/*
 * Plays one script against a fresh bed and turns whatever goes wrong into a single verdict. Failed
 * checks, flaws in drawn text and logged errors set a flag and let the script go on, while a wait
 * that runs out throws, which ends the script and brings control back to Play.
 */
#include "rig/tour.h"

#include "driver/screen_driver.h"
#include "platform/render/graphics.h"
#include "platform/render/window.h"

namespace df {

std::map<std::string, Tour::Script>& Tour::All() {
  // Being local, the map is built on first use, so tours can register from other files' static
  // initializers in whatever order those run.
  static std::map<std::string, Script> all;
  return all;
}

bool Tour::Play(Script script, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    if (file.path().extension() == ".png") std::filesystem::remove(file);
  }

  Tour tour(folder);
  try {
    script(tour);
  } catch (const std::exception& error) {
    tour.Fail(error.what());
    // The windows close with their peers, so these pictures have to come before the peers are
    // removed.
    tour.ShootLastViews();
  }
  while (!tour.bed.Peers().empty()) tour.bed.RemovePeer(*tour.bed.Peers().back());
  // The peers are gone by now, so errors logged during their shutdown count too.
  tour.FailOnLoggedErrors();
  return !tour.failed;
}

BedPeer& Tour::AddViewer(std::string name, IVec2 size) {
  BedPeer& viewer = bed.AddPeer(std::move(name));
  viewer.Do([size] { Window::Open({.size = size, .offScreen = true}); });
  return viewer;
}

void Tour::Check(bool holds, std::string_view what) {
  if (holds) return fmt::print("  ok      {}\n", what);
  Fail(what);
}

void Tour::WaitUntil(std::string_view what, const std::function<bool()>& done, double seconds) {
  if (!bed.RunUntil(done, seconds)) throw std::runtime_error(fmt::format("{} (waited {} s)", what, seconds));
  Check(true, what);
}

Image Tour::Shot(BedPeer& viewer, std::string_view name) {
  // The capture, the statistics and the text check below all refer to the current peer.
  const Peer::Scope scope = viewer.Enter();
  // One counter serves all viewers, so names sort in the order taken: a third shot called
  // "resting" becomes "03-resting.png".
  const std::filesystem::path file = folder / fmt::format("{:02}-{}.png", ++shots, name);
  Image picture = Window::Capture();
  picture.Save(file);
  const FrameStatistics& frame = Graphics::LastFrame();
  fmt::print("  shot    {} ({} triangles, {} draw calls)\n", file.string(), frame.triangles, frame.drawCalls);
  for (const std::string& flaw : ScreenDriver::TextFlaws()) Fail(flaw);
  return picture;
}

void Tour::Fail(std::string_view why) {
  failed = true;
  fmt::print("  FAILED  {}\n", why);
}

void Tour::FailOnLoggedErrors() {
  for (const std::string& error : bed.TakeErrors()) Fail(error);
}

void Tour::ShootLastViews() {
  for (const auto& peer : bed.Peers()) {
    // Peers without a window have nothing to capture.
    if (peer->Do(Window::IsOpen)) Shot(*peer, "failed-" + peer->Name());
  }
}

}  // namespace df
