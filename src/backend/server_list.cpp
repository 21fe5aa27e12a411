/*
 * Keeps the announced game servers in a map by id, under one mutex. No timer clears it: `Add`,
 * `Update` and `Listing` first drop the entries that were silent too long, judged by the time the
 * caller passes in. A server stays listed by calling `Update` more often than `kPatience` runs
 * out.
 */
#include "backend/server_list.h"

#include "platform/core/strings.h"

namespace df {
namespace {

constexpr std::size_t kMostServers = 1000;
constexpr std::size_t kLongestText = 64;

// Works on its own copy. Long texts are cut, whereas `Add` refuses an id that is too long.
ServerList::Details Shortened(ServerList::Details details) {
  for (std::string* text : {&details.name, &details.extras}) *text = std::string(FirstCharacters(*text, kLongestText));
  return details;
}

// `::ffff:127.` is how an IPv4 loopback address looks on an IPv6 socket.
bool IsLoopback(std::string_view ip) { return ip.starts_with("127.") || ip.starts_with("::ffff:127.") || ip == "::1"; }

}  // namespace

bool ServerList::Add(const std::string& id, const std::string& ip, int port, const Details& details, Time now) {
  if (id.empty() || id.size() > kLongestText || port < 1 || port > UINT16_MAX) return false;
  const std::lock_guard lock(mutex);
  DropSilent(now);
  // What was at that address before has crashed, and this is its successor.
  std::erase_if(entries, [&](const auto& entry) { return entry.second.ip == ip && entry.second.port == port; });
  // Counted after the removals, so a server that restarts at its old address finds room even in a
  // list that was full.
  if (entries.size() >= kMostServers) return false;
  // An id already listed is overwritten, so a server that moved keeps a single entry.
  entries[id] = {ip, port, Shortened(details), now};
  return true;
}

bool ServerList::Update(const std::string& id, const Details& details, Time now) {
  const std::lock_guard lock(mutex);
  DropSilent(now);
  const auto found = entries.find(id);
  if (found == entries.end()) return false;
  found->second.details = Shortened(details);
  found->second.heard = now;
  return true;
}

void ServerList::Remove(const std::string& id) {
  const std::lock_guard lock(mutex);
  entries.erase(id);
}

Json ServerList::Listing(const std::string& ownAddress, Time now) {
  const std::lock_guard lock(mutex);
  DropSilent(now);
  Json::Array servers;
  for (const auto& [id, entry] : entries) {
    // Loopback would lead the asker to its own machine. An empty `ownAddress` leaves the entry as
    // it is.
    servers.emplace_back(Json::Members{{"ip", IsLoopback(entry.ip) && !ownAddress.empty() ? ownAddress : entry.ip},
                                       {"name", entry.details.name},
                                       {"port", entry.port},
                                       {"players", entry.details.players},
                                       {"capacity", entry.details.capacity},
                                       {"extras", entry.details.extras}});
  }
  return Json::Members{{"count", servers.size()}, {"servers", servers}};
}

// The caller must hold the mutex; locking it here again would be undefined. An entry last heard
// exactly 15 minutes ago goes too.
void ServerList::DropSilent(Time now) {
  std::erase_if(entries, [now](const auto& entry) { return now - entry.second.heard >= kPatience; });
}

}  // namespace df
