/*
 * Measures frame rate and memory and writes them into a label. `Count` runs from waking on and
 * calls `Present` after each measurement; `SetCounters` calls it too, so a change shows at once.
 * In the background the children are off and `Present` leaves early, while the counting goes on.
 */
#include "platform/ui/stats_overlay.h"

#include <unistd.h>

#include <fstream>

#include "platform/core/strings.h"
#include "platform/render/window.h"
#include "platform/ui/label.h"

namespace df {

REGISTER_COMPONENT(StatsOverlay);

void StatsOverlay::SetBackground(bool on) {
  background = on;
  for (const Ref<Object>& child : GetObject().Children()) child->SetActive(!on);
}

float StatsOverlay::ResidentMegabytes() {
  float reservedPages = 0, residentPages = 0;
  // The first two figures are in pages: 25600 resident pages of 4096 bytes make 100 MB. They stay
  // 0 if the file cannot be opened.
  std::ifstream("/proc/self/statm") >> reservedPages >> residentPages;
  return residentPages * static_cast<float>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void StatsOverlay::OnWake() {
  Instance = this;
  SetBackground(background);
  StartLastingRoutine(Count());
}

Routine StatsOverlay::Count() {
  constexpr double kPeriod = 0.5;
  while (true) {
    const std::int64_t firstFrame = Clock::Frame();
    const double start = Clock::Now();
    co_await Seconds(kPeriod);
    // Divides by the time that really passed, as the wait may overrun `kPeriod`: 33 frames in 0.55
    // seconds are 60 per second.
    framesPerSecond = static_cast<float>(static_cast<double>(Clock::Frame() - firstFrame) / (Clock::Now() - start));
    Present();
  }
}

void StatsOverlay::SetCounters(Counters shown) {
  counters = shown;
  Present();
}

void StatsOverlay::Present() {
  const Ref<Label> label = background ? nullptr : GetObject().GetInTree<Label>();
  if (!label) return;
  std::vector<std::string> figures;
  if (counters.frameRate) figures.push_back(fmt::format("{:.0f} FPS", framesPerSecond));
  if (counters.memory) figures.push_back(fmt::format("{:.0f} MB", ResidentMegabytes()));
  if (counters.device)
    figures.push_back(fmt::format("{} x {}   {}", Window::Size().x, Window::Size().y, Window::DeviceName()));
  GetObject().Child(0).SetActive(!figures.empty());
  label->SetText(Join(figures, "   "));
}

}  // namespace df
