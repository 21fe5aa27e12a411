/*
 * Walks a scripted route along the map's main road once per graphics quality level and reports
 * what the frames cost. Each level gets its own test bed, window and stage, so its samples start
 * from nothing. Every walking step goes through one frame routine, which times the logic, draws
 * some of the frames and feeds the samples that become that level's JSON summary.
 */
#include <time.h>

#include "platform/movement/walker.h"
#include "platform/render/graphics.h"
#include "platform/render/window.h"
#include "rig/bench/bench_figures.h"
#include "rig/map_stage.h"
#include "rig/rig_command.h"

namespace df {
namespace {

/// The route follows the main road for this many of its points, to the middle of the largest settlement.
constexpr int kRoutePoints = 160;

// Processor time of the calling thread alone, so time spent waiting or work on other threads does
// not count.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Samples {
  Json Summary() const {
    return Json::Members{{"triangles_max", peaks.triangles},     {"draw_calls_max", peaks.drawCalls},
                         {"cpu_ms_p99", cpuMs.Percentile(99)},   {"cpu_ms_max", cpuMs.Max()},
                         {"fps", Rounded(drawn / drawnSeconds)}, {"rss_mb", memory >> 20}};
  }

  Distribution cpuMs;
  DrawPeaks peaks;
  int drawn = 0;
  double drawnSeconds = 0;
  std::size_t memory = 0;
};

class BenchClient final : public RigCommand {
  void Describe(CommandOptions& options) override {
    options.Add("--size", &size, "Width,height in pixels");
    options.Add("--draw-every", &drawEvery,
                "Frames between those that are drawn; the others count as costing the same to prepare");
  }

  int Run() override {
    Json levels;
    for (int quality = 0; quality < Graphics::kQualityLevelCount; ++quality) {
      levels.Push(Measure(quality));
      fmt::print("quality {}: {}\n", quality, levels.AsArray().back().Dump());
    }
    // The lowest level's figures stand at the top of the result, and again as the first entry of
    // "levels".
    Json result = levels.AsArray().front();
    result["levels"] = levels;
    fmt::print("{}\n", result.Dump());
    return 0;
  }

  Json Measure(int quality) const {
    TestBed bed;
    const Peer::Scope scope = bed.AddPeer("client").Enter();
    Window::Open({.size = size, .offScreen = true});
    Graphics::SetQuality(quality);
    MapStage stage(bed);
    const std::vector<Vec3>& road = stage.places.roads.front();
    const auto last = std::ranges::min_element(
        road, {}, [&](Vec3 point) { return Distance(point, stage.places.sites.front().position); });
    // Clamped to the start of the road: with the nearest point at index 400 the walk starts at
    // 240, at index 100 it starts at 0.
    const auto first = last - std::min<std::ptrdiff_t>(kRoutePoints, last - road.begin());
    stage.Visit(*first);
    Window::Capture();  // behind the loading screen

    Samples samples;
    for (auto point = first; point <= last; ++point) {
      for (int frames = 0; !stage.WalkToward(*point, 1); ++frames) {
        // The count starts afresh for each road point.
        if (frames > 600) throw std::runtime_error("The walker is stuck at " + ToJson(stage.Feet()).Dump());
        Frame(bed, samples);
      }
    }
    if (const auto errors = bed.TakeErrors(); !errors.empty()) throw std::runtime_error(errors.front());
    return samples.Summary();
  }

  void Frame(TestBed& bed, Samples& samples) const {
    const double before = ThreadSeconds();
    bed.Step();
    const double logic = ThreadSeconds() - before;

    // The count grows only at the end of this method, so the first frame is drawn and there is a
    // prepare time for those after it to reuse.
    if (samples.cpuMs.Count() % std::max(1, drawEvery) == 0) {
      const auto start = std::chrono::steady_clock::now();
      Window::Capture();
      // Processor time for the logic, but real time for the capture.
      samples.drawnSeconds += logic + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ++samples.drawn;
      samples.peaks.Note();
      samples.memory = std::max(samples.memory, Graphics::MemoryInUse());
    }
    // An undrawn frame adds the last drawn one's prepare time: 0.004 s of logic and 0.002 s
    // carried over count as 6 ms.
    samples.cpuMs.Add((logic + Graphics::LastFrame().prepareSeconds) * 1000);
  }

  IVec2 size{1280, 720};
  int drawEvery = 30;
};

REGISTER_RIG_COMMAND(BenchClient, "bench client",
                     "Walks from a forest into the largest settlement at each quality level");

}  // namespace
}  // namespace df
