#pragma once

#include <string>

#include "platform/core/peer.h"
#include "platform/core/type.h"

namespace df {

/// What whoever starts the program can choose. The defaults, with a word on each, are in `data/settings.json`.
struct GameSettings {
  /// A dedicated server's. Single player uses only the port.
  struct Server {
    static void Describe(Type<Server>& type);
    void Validate(const DataReader& source) const;

    std::string name;
    std::string listen;
    std::uint16_t port = 0;
    int maxPlayers = 0;
  };

  static void Describe(Type<GameSettings>& type);

  static PeerLocal<GameSettings> Current;

  std::string services;
  Server server;
};

}  // namespace df
