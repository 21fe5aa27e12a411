#include <cstdio>

#include "platform/core/peer.h"
#include "rig/hostile/hostile.h"
#include "rig/rig_command.h"

namespace df {
namespace {

/// Answers from the services are few beside the game's messages, but each one is a whole request.
constexpr int kMessagesPerRequest = 20;
constexpr int kMessagesPerDownloadRound = 4000;

class Hostile final : public RigCommand {
  void Describe(CommandOptions& options) override {
    options.Require("--messages", &messages, "How many hostile messages the server is sent");
    options.Add("--seed", &seed, "Chooses the messages; the same seed sends the same ones");
    options.Add("--only", &only, "game, backend or downloads; empty for all three");
  }

  int Run() override {
    // The server's console would take whatever comes on standard input for its commands.
    if (!std::freopen("/dev/null", "r", stdin)) throw std::runtime_error("Cannot close the standard input");
    Peer peer;
    const Peer::Scope scope(peer);
    Json counts = Json::Members{};
    int faults = 0;
    const auto report = [&](const char* part, const auto& run) {
      if (!only.empty() && only != part) return;
      const hostile::Findings found = run();
      for (const std::string& fault : found.faults) fmt::print("{}: {}\n", part, fault);
      counts[part] = found.counts;
      counts[part]["faults"] = found.faultCount;
      faults += found.faultCount;
    };
    const auto start = static_cast<std::uint64_t>(seed);
    report("game", [&] { return hostile::RunGame(messages, start); });
    report("backend", [&] { return hostile::RunBackend(std::max(50, messages / kMessagesPerRequest), start + 1); });
    report("downloads",
           [&] { return hostile::RunDownloads(std::clamp(messages / kMessagesPerDownloadRound, 2, 12), start + 2); });
    counts["faults"] = faults;
    counts["passed"] = faults == 0;
    fmt::print("{}\n", counts.Dump());
    return faults == 0 ? 0 : 1;
  }

  int messages = 0;
  int seed = 1;
  std::string only;
};

REGISTER_RIG_COMMAND(Hostile, "hostile",
                     "Attacks a server, the services and a client's downloads on loopback, and checks that they hold");

}  // namespace
}  // namespace df
