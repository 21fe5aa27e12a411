#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/json.h"

namespace df {

/// The game servers that have announced themselves, by their own ids. Any thread may call it.
class ServerList {
 public:
  using Time = std::chrono::steady_clock::time_point;

  /// A server that stays silent this long is dropped.
  static constexpr std::chrono::minutes kPatience{15};

  struct Details {
    std::string name;
    int players = 0;
    int capacity = 0;
    std::string extras;
  };

  /// False for a bad id or port, and when the list is full.
  bool Add(const std::string& id, const std::string& ip, int port, const Details& details, Time now);

  /// False for a server that is not listed.
  bool Update(const std::string& id, const Details& details, Time now);
  void Remove(const std::string& id);

  /// A server on this very machine is listed under `ownAddress`, at which the asker has reached the machine.
  Json Listing(const std::string& ownAddress, Time now);

 private:
  struct Entry {
    std::string ip;
    int port = 0;
    Details details;
    Time heard;
  };

  void DropSilent(Time now);

  std::mutex mutex;
  std::map<std::string, Entry> entries;
};

}  // namespace df
