#include <time.h>

#include "game/player/player_stats.h"
#include "game/world/enemies/enemy_stats.h"
#include "gamebed/armed_player.h"
#include "gamebed/bed_enemies.h"
#include "gamebed/game_bed.h"
#include "platform/render/graphics.h"
#include "platform/render/window.h"
#include "platform/scene/frame_loop.h"
#include "rig/bench/bench_figures.h"
#include "rig/map_stage.h"
#include "rig/rig_command.h"

namespace df {
namespace {

/// A player with a rifle in the middle of the largest settlement, the zombies all around and coming for him, on a real
/// dedicated server in the same process. Only the client's own frames are timed.
class BenchFight final : public RigCommand {
  void Describe(CommandOptions& options) override {
    options.Add("--zombies", &zombies, "How many zombies stand around the player");
    options.Add("--seconds", &seconds, "How long to measure");
    options.Add("--quality", &quality, "The graphics quality level");
    options.Add("--size", &size, "Width,height in pixels");
    options.Add("--out", &out, "A PNG file for the last frame drawn, to look at");
    options.Add("--draw-every", &drawEvery,
                "Frames between those that are drawn; the others count as costing the same to prepare");
  }

  int Run() override {
    TestBed bed;
    GameBed game(bed);
    BedPeer& server = game.Serve(bed.AddPeer("server"));
    BedPeer& viewer = bed.AddPeer("client");
    viewer.Do([this] {
      Window::Open({.size = size, .offScreen = true});
      Graphics::SetQuality(quality);
    });
    ArmedPlayer player(bed, game.Join(viewer));
    player.WakeUp();
    const std::vector<MapPlaces::Site> sites = MapPlaces::Load().sites;  // the largest first
    const MapPlaces::Site& town = *std::ranges::find_if(sites, &MapPlaces::Site::settlement);
    player.Place(town.position);
    player.Arm("rifle");
    player.Served<PlayerStats>([](PlayerStats& stats) { stats.health = 1'000'000; });
    const Vec3 middle = player.OnServer()->Position();
    for (int i = 0; i < zombies; ++i) {
      const float angle = glm::radians(360.f * static_cast<float>(i) / static_cast<float>(zombies));
      const float distance = 5.f + static_cast<float>(i % 4) * 3;
      PlaceEnemy(server, ZombieType::kShambler, middle + Vec3(std::sin(angle), 0, std::cos(angle)) * distance);
    }
    bed.Run(2);
    viewer.Do([] { Window::Capture(); });  // the first picture of the place, which the game draws while it loads

    // Each frame's own processor time on the main thread: its logic, then the preparing of its draw. The driver's
    // share of drawing (its threads, and what it does on this one) is left out, as a GPU would take it over.
    struct Sample {
      FrameTimes phases;
      double logic = 0;
      double prepare = -1;  // when drawn
      double overlay = 0, shadows = 0;
      std::vector<std::pair<const char*, double>> jobs;
      double Ms(double carried) const { return (logic + (prepare >= 0 ? prepare : carried)) * 1000; }
    };
    std::vector<Sample> samples;
    DrawPeaks peaks;
    int present = 0;
    Image picture;
    const Referable listener;
    viewer.Do([&] {
      FrameLoop::Timed().Add(&listener, [&](const FrameTimes& times) {
        const auto jobs = FrameLoop::TimedJobs();
        samples.push_back(
            {.phases = times, .logic = FrameLoop::TimedThreadSeconds(), .jobs = {jobs.begin(), jobs.end()}});
      });
    });
    const int finger = player.screen.Press("Fire");
    for (int frame = 0; frame < seconds / TestBed::kFrame; ++frame) {
      bed.Step();
      if (frame % std::max(1, drawEvery) != 0) continue;
      viewer.Do([&] {
        Image drawn = Window::Capture();
        if (!out.empty()) picture = std::move(drawn);
        peaks.Note();
        if (!samples.empty()) {
          samples.back().prepare = Graphics::LastFrame().prepareSeconds;
          samples.back().overlay = Graphics::LastFrame().overlaySeconds;
          samples.back().shadows = Graphics::LastFrame().shadowSeconds;
        }
        if (frame % 50 == 0) present = std::max(present, static_cast<int>(EnemiesOn(viewer).size()));
      });
    }
    player.screen.Lift(finger);
    if (!out.empty()) picture.Save(out);
    if (const auto errors = bed.TakeErrors(); !errors.empty()) throw std::runtime_error(errors.front());

    // the frames between two drawn ones are taken to cost as much to prepare as the one before
    std::vector<double> frameMs;
    Distribution cpuMs;
    double carried = 0;
    for (const Sample& sample : samples) {
      if (sample.prepare >= 0) carried = sample.prepare;
      cpuMs.Add(frameMs.emplace_back(sample.Ms(carried)));
    }
    const Sample& slowest = samples.at(std::ranges::max_element(frameMs) - frameMs.begin());
    Json result = Json::Members{{"zombies_seen", present},
                                {"triangles_max", peaks.triangles},
                                {"draw_calls_max", peaks.drawCalls},
                                {"cpu_ms_p50", cpuMs.Percentile(50)},
                                {"cpu_ms_p99", cpuMs.Percentile(99)},
                                {"cpu_ms_max", cpuMs.Max()},
                                {"health_left", player.Health()}};
    // where the slowest frame went, in real milliseconds by phase, and the processor's for its logic and its draw
    for (std::size_t phase = 0; phase < slowest.phases.size(); ++phase) {
      result["slowest_ms"][EnumName(Phase(phase))] = Rounded(slowest.phases[phase] * 1000);
    }
    result["slowest_ms"]["logic"] = Rounded(slowest.logic * 1000);
    if (slowest.prepare >= 0) result["slowest_ms"]["prepare"] = Rounded(slowest.prepare * 1000);
    // the frames from the p99 up, in the order they came: the processor's milliseconds of the logic and the preparing
    // (of which the overlay's and the shadow maps'), and the real ones of the phases and jobs that took 0.1 ms or more
    const double p99 = cpuMs.Percentile(99);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (frameMs[i] < p99) continue;
      const Sample& sample = samples[i];
      Json frame = Json::Members{
          {"frame", static_cast<int>(i)}, {"ms", Rounded(frameMs[i])}, {"logic", Rounded(sample.logic * 1000)}};
      if (sample.prepare >= 0) {
        frame["prepare"] = Rounded(sample.prepare * 1000);
        frame["overlay"] = Rounded(sample.overlay * 1000);
        frame["shadows"] = Rounded(sample.shadows * 1000);
      }
      for (std::size_t phase = 0; phase < sample.phases.size(); ++phase) {
        if (sample.phases[phase] < 1e-4) continue;
        frame["phases"][EnumName(Phase(phase))] = Rounded(sample.phases[phase] * 1000);
      }
      for (const auto& [name, jobSeconds] : sample.jobs) {
        if (jobSeconds >= 1e-4) frame["jobs"][name] = Rounded(jobSeconds * 1000);
      }
      result["slow_frames"].Push(std::move(frame));
    }
    fmt::print("{}\n", result.Dump());
    return 0;
  }

  int zombies = 30;
  float seconds = 20;
  int quality = 0;
  IVec2 size{1280, 720};
  int drawEvery = 1;
  std::string out;
};

REGISTER_RIG_COMMAND(BenchFight, "bench fight",
                     "Times a client's frames in a fight with zombies in the middle of the largest settlement");

}  // namespace
}  // namespace df
