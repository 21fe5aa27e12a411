/*
 * Records the phase times of a run of frames and writes them as a CSV table. StartProfile starts a
 * routine that listens to the frame loop, waits until enough frames have come in and only then
 * formats and writes them, so that this work stays out of the measurement.
 */
#include "game/developer/server_profile.h"

#include <fmt/chrono.h>

#include "platform/console/terminal.h"
#include "platform/scene/frame_loop.h"
#include "platform/storage/files.h"

namespace df {
namespace {

constexpr int kMostFrames = 300;

}  // namespace

REGISTER_COMPONENT(ServerProfile);

void ServerProfile::OnStart() {
  if (!kDevelopmentBuild) Destroy();
}

void ServerProfile::StartProfile(int frameCount) {
  // Clamping turns 0 into 1 and 1000 into 300. The lower bound matters, since RunPorfile reads
  // frames[0] for the header.
  if (!runningProfile.Running()) runningProfile = StartRoutine(RunPorfile(std::clamp(frameCount, 1, kMostFrames)));
}

Routine ServerProfile::RunPorfile(int frameCount) {
  Terminal::WriteLine("Start profilling");
  // Named before the capture, so the file carries its starting time.
  const std::string file = fmt::format("Profiles/{:%Y-%m-%d %H-%M-%S}.csv",
                                       fmt::localtime(std::chrono::system_clock::to_time_t(Clock::Utc())));
  std::vector<FrameTimes> frames;
  {
    const Referable listener;
    FrameLoop::Timed().Add(&listener, [&frames](const FrameTimes& times) { frames.push_back(times); });
    while (std::ssize(frames) < frameCount) co_await NextFrame();
  }

  std::string table = "frame";
  for (std::size_t phase = 0; phase < frames[0].size(); ++phase) table += fmt::format(",{} ms", EnumName(Phase(phase)));
  for (std::size_t frame = 0; frame < frames.size(); ++frame) {
    table += fmt::format("\n{}", frame + 1);
    // Seconds become milliseconds: 0.0167 is written as 16.7000.
    for (const double seconds : frames[frame]) table += fmt::format(",{:.4f}", seconds * 1000);
  }
  Files::Write(std::filesystem::absolute(file), table + "\n");
  Terminal::WriteLine("Profile ended");
}

}  // namespace df
