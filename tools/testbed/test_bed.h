#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/peer.h"
#include "testbed/memory_network.h"
#include "testbed/temp_folder.h"

namespace df {

/// One peer of a `TestBed`, with what it has logged.
class BedPeer {
 public:
  const std::string& Name() const { return name; }

  /// Runs `action` with this as the current peer and returns its result.
  template <class Action>
  decltype(auto) Do(Action&& action) {
    const Peer::Scope scope(peer);
    return action();
  }

  /// Makes this the current peer until the end of the block.
  Peer::Scope Enter() { return Peer::Scope(peer); }

  const std::vector<LogEntry>& Logged() const { return logged; }
  bool HasLogged(std::string_view fragment) const;

 private:
  friend class TestBed;

  std::string name;
  std::vector<LogEntry> logged;
  Peer peer;
};

/// Runs several peers in one process, frame by frame, on a clock of its own. Background work finishes before each
/// frame, so a seed repeats a run exactly. Set DEADFALL_LOG to see the peers' logs as they are written.
class TestBed {
 public:
  static constexpr double kFrame = 1.0 / 60;

  explicit TestBed(std::uint64_t seed = 1) : seed(seed) {}
  TestBed(const TestBed&) = delete;
  ~TestBed();

  BedPeer& AddPeer(std::string name);

  const std::vector<std::unique_ptr<BedPeer>>& Peers() const { return peers; }

  /// Shuts the peer down as the end of its process would.
  void RemovePeer(BedPeer& peer);

  /// One frame of every peer, in the order they were added.
  void Step(double seconds = kFrame);
  void Run(double seconds, double frame = kFrame);

  /// Steps until `done`, and tells whether that came within the time.
  [[nodiscard]] bool RunUntil(const std::function<bool()>& done, double seconds = 10);

  /// The transport that every peer is given.
  MemoryNetwork& Link() { return *link; }

  /// A place for files that outlasts the peers.
  const TempFolder& Folder() const { return folder; }

  /// The errors that any peer has logged since the last call, each behind its peer's name.
  std::vector<std::string> TakeErrors() { return std::exchange(errors, {}); }

 private:
  TempFolder folder;
  std::uint64_t seed;
  double elapsed = 0;
  std::shared_ptr<MemoryNetwork> link = std::make_shared<MemoryNetwork>();
  std::vector<std::string> errors;
  std::vector<std::unique_ptr<BedPeer>> peers;
};

}  // namespace df
