/*
 * Keeps the quality level, settings, atmosphere and statistics of each peer and hands out
 * references to them. The level is an index into a fixed table, and SetQuality clamps it before
 * copying that level's light count into the settings.
 */
#include "platform/render/graphics.h"

#include <unistd.h>

#include <fstream>

#include "platform/core/clock.h"
#include "platform/core/peer.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

// Ordered from lowest to highest. Fields left out keep their defaults, so the last level has full
// detail and no limit on figure shadows.
const std::array<QualityLevel, Graphics::kQualityLevelCount> kLevels{{
    {.shadowMapSize = 1024, .shadowDistances = {36}, .pixelLightCount = 2, .detail = 0.6f, .figureShadows = 6},
    {.shadowMapSize = 1536,
     .shadowDistances = {18, 70},
     .samples = 2,
     .pixelLightCount = 4,
     .detail = 0.8f,
     .figureShadows = 12},
    {.shadowMapSize = 2048, .shadowDistances = {22, 110}, .softShadows = true, .samples = 4, .pixelLightCount = 8},
}};

struct FrameRateMeter : Referable {
  static constexpr float kPeriod = 0.5f;

  FrameRateMeter() { FrameLoop::On(Phase::draw).Add(this, &FrameRateMeter::Count); }

  void Count() {
    ++frames;
    seconds += Clock::Delta();
    // Frames over elapsed time: 30 frames in 0.5 seconds give 60. Until the first period is full
    // the rate stays 0.
    if (seconds >= kPeriod) rate = std::exchange(frames, 0.f) / std::exchange(seconds, 0.f);
  }

  float frames = 0;
  float seconds = 0;
  float rate = 0;
};

PeerLocal<int> quality{Graphics::kQualityLevelCount - 1};
PeerLocal<GraphicsSettings> settings;
PeerLocal<Atmosphere> atmosphere;
PeerLocal<FrameStatistics> lastFrame;
PeerLocal<FrameRateMeter> meter;

}  // namespace

int Graphics::Quality() { return quality; }

void Graphics::SetQuality(int level) {
  quality = std::clamp(level, 0, kQualityLevelCount - 1);
  settings->pixelLightCount = CurrentQuality().pixelLightCount;
}

const QualityLevel& Graphics::CurrentQuality() { return kLevels[Quality()]; }
GraphicsSettings& Graphics::Settings() { return settings; }
Atmosphere& Graphics::CurrentAtmosphere() { return atmosphere; }
FrameStatistics& Graphics::LastFrame() { return lastFrame; }
float Graphics::FramesPerSecond() { return meter->rate; }

std::size_t Graphics::MemoryInUse() {
  std::size_t pages = 0, residentPages = 0;
  // The second number is the resident pages; if reading fails the result is 0. 1000 pages of 4096
  // bytes give 4096000.
  std::ifstream("/proc/self/statm") >> pages >> residentPages;
  return residentPages * sysconf(_SC_PAGESIZE);
}

}  // namespace df
