#pragma once

#include <string>
#include <vector>

namespace df {

/// A server as the list service tells of it.
struct ServerListEntry {
  std::string ip;
  std::string name;
  int port = 0;
  int players = 0;
  int capacity = 0;
  std::string extras;  ///< the scene that it plays
};

struct ServerListReply {
  /// Raises `DataError` for anything but an object with a list of "servers". Unknown keys are ignored.
  static ServerListReply Parse(std::string_view text);

  int count = 0;
  std::vector<ServerListEntry> servers;
};

}  // namespace df
