#include "game/records/game_settings.h"

namespace df {
namespace {

constexpr int kMostPlayers = 4000;

}  // namespace

PeerLocal<GameSettings> GameSettings::Current;

void GameSettings::Server::Describe(Type<Server>& type) {
  type.Field("name", &Server::name);
  type.Field("listen", &Server::listen);
  type.Field("port", &Server::port);
  type.Field("maxPlayers", &Server::maxPlayers);
}

void GameSettings::Server::Validate(const DataReader& source) const {
  if (source.Has("maxPlayers")) source["maxPlayers"].Int(1, kMostPlayers);
}

void GameSettings::Describe(Type<GameSettings>& type) {
  type.Field("services", &GameSettings::services);
  type.Field("server", &GameSettings::server);
}

}  // namespace df
