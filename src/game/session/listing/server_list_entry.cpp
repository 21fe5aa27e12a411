/*
 * Turns the list service's JSON answer into a ServerListReply, with zero or empty text as the
 * fallback for a server's fields.
 */
#include "game/session/listing/server_list_entry.h"

#include "platform/core/data_codec.h"

namespace df {

ServerListReply ServerListReply::Parse(std::string_view text) {
  constexpr std::size_t kMostServers = 1000;
  const Json json = Json::Parse(text);
  const DataReader source(json, "the server list"), servers = source["servers"];
  ServerListReply reply{source.Get("count", 0)};
  // At most 1000 servers are kept, while the count is passed on as stated: an answer with 1200
  // gives 1000 entries and may still count 1200.
  for (std::size_t i = 0; i < std::min(servers.Size(), kMostServers); ++i) {
    const DataReader server = servers[i];
    reply.servers.push_back({server.Get<std::string>("ip", ""), server.Get<std::string>("name", ""),
                             server.Get("port", 0), server.Get("players", 0), server.Get("capacity", 0),
                             server.Get<std::string>("extras", "")});
  }
  return reply;
}

}  // namespace df
