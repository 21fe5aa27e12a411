/*
 * Drives several peers from one thread of control by making each current in turn. A step moves the
 * bed's clock and the shared network first, then runs one frame of each peer. Whatever a peer logs
 * goes to its own record, and failures also go to the bed's list, which outlives the peer.
 */
#include "testbed/test_bed.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/workers.h"
#include "platform/net/network.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

constexpr std::chrono::sys_days kFirstDay = std::chrono::year(2030) / 1 / 15;

}  // namespace

bool BedPeer::HasLogged(std::string_view fragment) const {
  return std::ranges::any_of(logged, [fragment](auto& entry) { return entry.text.find(fragment) != fragment.npos; });
}

TestBed::~TestBed() {
  while (!peers.empty()) RemovePeer(*peers.back());
}

BedPeer& TestBed::AddPeer(std::string name) {
  BedPeer& added = *peers.emplace_back(std::make_unique<BedPeer>());
  added.name = std::move(name);
  const Peer::Scope scope = added.Enter();
  // Each peer uses up one seed, so its random numbers depend on the bed's seed and on how many
  // peers were added before it.
  PeerRandom() = RandomSource(RandomSource(seed++).Bits());
  // A peer that joins late starts at the bed's present time: after 2.5 s, 2,500,000 microseconds
  // into the first day.
  Clock::StepWallTimeFrom(kFirstDay + std::chrono::microseconds(std::llround(elapsed * 1e6)));
  Network::Settings().transport = link;
  Log::SetPrinting(false);
  // The reference to the peer stays good when the vector grows, because the vector holds pointers
  // and the peer itself does not move.
  Log::Received().Add([this, &added, print = std::getenv("DEADFALL_LOG") != nullptr](const LogEntry& entry) {
    added.logged.push_back(entry);
    const std::string trace = entry.level == LogLevel::exception ? "\n" + entry.stackTrace : "";
    const std::string line = fmt::format("{}: {}{}", added.name, entry.text, trace);
    if (entry.IsFailure()) errors.push_back(line);
    if (print) fmt::print(stderr, "{:9.3f} {}\n", elapsed, line);
  });
  return added;
}

void TestBed::RemovePeer(BedPeer& peer) {
  // Shutdown has to run while the peer still exists and can be made current.
  peer.Do(FrameLoop::Shutdown);
  std::erase_if(peers, [&peer](const auto& held) { return held.get() == &peer; });
}

void TestBed::Step(double seconds) {
  elapsed += seconds;
  link->Advance(seconds);
  // Nothing that runs within a frame may add or remove peers, as that would invalidate this loop.
  // With no delay, a packet reaches peers later in the order within the same step, and earlier
  // ones in the next.
  for (const auto& peer : peers) {
    const Peer::Scope scope = peer->Enter();
    Workers::WaitUntilIdle();
    FrameLoop::Step(seconds);
  }
}

void TestBed::Run(double seconds, double frame) {
  // The time is rounded to whole frames, with at least one: 0.5 s at the default frame is 30
  // steps, and 0 s is still 1.
  for (long frames = std::max(1L, std::lround(seconds / frame)); frames > 0; --frames) Step(frame);
}

bool TestBed::RunUntil(const std::function<bool()>& done, double seconds) {
  // The condition is tested before the deadline, so it may already hold without a step, and it
  // still counts if it comes true on the last one.
  for (const double deadline = elapsed + seconds; !done(); Step()) {
    if (elapsed >= deadline) return false;
  }
  return true;
}

}  // namespace df
