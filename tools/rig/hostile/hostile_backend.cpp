#include <arpa/inet.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "backend/backend.h"
#include "rig/hostile/hostile.h"
#include "testbed/temp_folder.h"

namespace df::hostile {
namespace {

constexpr std::string_view kListKey = "hostile-list-key";
constexpr std::string_view kOwner = "the-owner-device-0123456789";
constexpr std::string_view kSecret = "the owner's saved game";
constexpr int kMostServers = 1000;
constexpr std::size_t kLongestName = 64;

constexpr std::array<std::string_view, 17> kPaths{"/add",
                                                  "/update",
                                                  "/remove",
                                                  "/list",
                                                  "/content/map_2048.ini",
                                                  "/sheets/news",
                                                  "/sheets/version",
                                                  "/privacy",
                                                  "/cloud/status",
                                                  "/cloud/database/rent",
                                                  "/cloud/sign-in",
                                                  "/games/sign-in",
                                                  "/games/access-code",
                                                  "/games/saves/slot",
                                                  "/api/ip",
                                                  "/content/../settings.json",
                                                  "/sheets/changelog"};

constexpr std::array<std::string_view, 9> kFields{"serverKey",     "serverUuid",     "serverPort",
                                                  "serverPlayers", "serverCapacity", "serverName",
                                                  "serverExtras",  "code",           "extra"};

class BackendRound {
 public:
  BackendRound(int requests, std::uint64_t seed) : requests(requests), source(seed) {}

  Findings Run() {
    Backend backend({.folder = folder.Path() / "accounts", .listKey = std::string(kListKey)});
    const std::string& url = backend.Url();
    port = std::stoi(url.substr(url.rfind(':') + 1));
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    client.set_write_timeout(5);

    const httplib::Headers owner{{"Authorization", "Bearer " + std::string(kOwner)}};
    const auto saved = client.Post("/games/saves/slot", owner, std::string(kSecret), "application/octet-stream");
    if (!saved || saved->status != 200) findings.Fault("the owner's game could not be saved");

    for (int i = 0; i < requests; ++i) {
      source.OneIn(10) ? SendRaw() : Send(client);
      if (i % 50 == 0) Probe(client);
    }
    Probe(client);
    CheckList(client);
    const auto mine = client.Get("/games/saves/slot", owner);
    if (!mine || mine->body != kSecret) findings.Fault("the owner's saved game was changed");

    findings.counts["requests"] = requests;
    findings.counts["answered"] = answered;
    findings.counts["refused"] = refused;
    findings.counts["unanswered"] = unanswered;
    return std::move(findings);
  }

 private:
  std::string Value() {
    switch (source.Roll(8)) {
      case 0: return std::string(kListKey);
      case 1: return std::to_string(source.Integer());
      case 2: return std::string(static_cast<std::size_t>(source.Roll(source.OneIn(5) ? 70'000 : 200)), 'x');
      case 3: return fmt::format("{}x", kOwner);
      default: return source.Text();
    }
  }

  std::string Body() {
    switch (source.Roll(5)) {
      case 0: {
        std::string deep(static_cast<std::size_t>(source.Roll(100'000)), '[');
        return deep;
      }
      case 1: return std::string(static_cast<std::size_t>(source.Roll(200'000)), '{');
      case 2: {
        const Bytes bytes = source.Garbage(5000);
        return {bytes.begin(), bytes.end()};
      }
      default: return "{\"serverKey\": " + Value() + "}";
    }
  }

  void Send(httplib::Client& client) {
    std::string path(kPaths[source.Roll(kPaths.size())]);
    if (source.OneIn(8)) path = "/" + std::string(static_cast<std::size_t>(source.Roll(20'000)), 'a');
    if (source.OneIn(8)) path += "?" + std::string(kFields[source.Roll(kFields.size())]) + "=" + Value();
    httplib::Headers headers;
    if (source.Chance()) headers.emplace("Authorization", "Bearer " + Value());
    if (source.OneIn(10)) headers.emplace("Range", "bytes=0-" + std::to_string(source.Integer()));
    if (source.OneIn(10)) headers.emplace("Host", source.OneIn(2) ? "[::1" : Value());

    const auto result = [&] {
      switch (source.Roll(4)) {
        case 0: return client.Get(path, headers);
        case 1: {
          httplib::Params form = source.Chance() ? NearlyValid() : httplib::Params();
          for (int field = source.Roll(source.Chance() ? 1 : 12); field > 0; --field) {
            form.emplace(std::string(kFields[source.Roll(kFields.size())]), Value());
          }
          if (source.Chance()) form.emplace("serverKey", std::string(kListKey));
          return client.Post(path, headers, form);
        }
        case 2: return client.Post(path, headers, Body(), source.Chance() ? "application/json" : "text/plain");
        default:
          return source.Chance() ? client.Delete(path, headers) : client.Put(path, headers, Body(), "text/plain");
      }
    }();
    Judge(result, path);
  }

  /// A server's announcement with one field or more gone wrong.
  httplib::Params NearlyValid() {
    std::map<std::string, std::string> fields{{"serverKey", std::string(kListKey)},
                                              {"serverUuid", fmt::format("server-{}", source.Roll(3000))},
                                              {"serverPort", std::to_string(source.Roll(70'000) - 10)},
                                              {"serverPlayers", std::to_string(source.Integer())},
                                              {"serverCapacity", std::to_string(source.Integer())},
                                              {"serverName", source.Text()},
                                              {"serverExtras", source.Text()}};
    for (int wrong = source.Roll(3); wrong > 0; --wrong) {
      std::next(fields.begin(), source.Roll(static_cast<int>(fields.size())))->second = Value();
    }
    return {fields.begin(), fields.end()};
  }

  void Judge(const httplib::Result& result, const std::string& path) {
    if (!result) {
      ++unanswered;
      return;
    }
    ++answered;
    refused += result->status >= 400;
    if (result->status >= 500) findings.Fault(fmt::format("{} failed with {}", path.substr(0, 60), result->status));
    if (result->body.find(kSecret) != std::string::npos) findings.Fault("another account read the owner's game");
  }

  /// Bytes that are no request at all, or one cut off.
  void SendRaw() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<std::uint16_t>(port))};
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    timeval patience{.tv_sec = 2, .tv_usec = 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      std::string request = source.OneIn(2) ? "POST /add HTTP/1.1\r\nContent-Length: 99999999\r\n\r\nserverKey=" : "";
      const Bytes noise = source.Garbage(4000);
      request.append(noise.begin(), noise.end());
      [[maybe_unused]] const auto written = write(socket, request.data(), request.size());
      shutdown(socket, SHUT_WR);
      std::array<char, 512> answer{};
      [[maybe_unused]] const auto read = recv(socket, answer.data(), answer.size(), 0);
    }
    close(socket);
  }

  void Probe(httplib::Client& client) {
    const auto status = client.Get("/cloud/status");
    if (!status || status->body != "available") findings.Fault("the backend stopped answering");
  }

  /// Whatever got onto the list, it is a list that a client can show.
  void CheckList(httplib::Client& client) {
    const auto listed = client.Post("/list", httplib::Params{{"serverKey", std::string(kListKey)}});
    if (!listed || listed->status != 200) return findings.Fault("the list cannot be had");
    try {
      const Json list = Json::Parse(listed->body);
      const Json::Array& servers = list.At("servers").AsArray();
      if (std::ssize(servers) > kMostServers) findings.Fault("the list grew past its bound");
      for (const Json& server : servers) {
        const std::int64_t port = server.At("port").AsInt();
        if (port < 1 || port > UINT16_MAX) findings.Fault(fmt::format("a server is listed at port {}", port));
        if (server.At("name").AsString().size() > 4 * kLongestName) findings.Fault("a listed name is too long");
      }
      findings.counts["listed"] = servers.size();
    } catch (const DataError& error) {
      findings.Fault(std::string("the list is no JSON: ") + error.what());
    }
  }

  int requests;
  HostileSource source;
  Findings findings;
  TempFolder folder;
  int port = 0;
  int answered = 0;
  int refused = 0;
  int unanswered = 0;
};

}  // namespace

Findings RunBackend(int requests, std::uint64_t seed) { return BackendRound(requests, seed).Run(); }

}  // namespace df::hostile
