/*
 * Answers HTTP requests through one httplib server whose handlers share a server list and an
 * account store, both of which do their own locking. `Server` registers its limits and routes
 * first; `Start` then binds the port on the caller's thread and listens on another, so a port that
 * cannot be had is reported from the constructor of `Backend`. A request passes the bounds check,
 * then the key or sign-in check if its route has one, and then the handler fills the response or
 * sets an error status.
 */
#include "backend/backend.h"

#include <fmt/chrono.h>
#include <httplib.h>

#include <thread>

#include "backend/accounts.h"
#include "backend/server_list.h"
#include "platform/core/content.h"
#include "platform/core/strings.h"
#include "platform/device/device.h"

namespace df {
namespace {

using httplib::Request;
using httplib::Response;

// 64 << 10 is 65536 bytes.
constexpr std::size_t kLargestRequest = 64 << 10;
constexpr int kBadRequest = 400, kUnauthorized = 401, kForbidden = 403, kNotFound = 404, kServerError = 500;
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kBytes = "application/octet-stream";

/// The library bounds only a body that is plain and announces its length.
bool IsBounded(const Request& request) {
  const auto has = [&request](const char* header) { return request.has_header(header); };
  if (has("Transfer-Encoding") || has("Content-Encoding") || has("Range")) return false;
  // A POST must announce its length. Methods other than POST, GET and HEAD are refused outright.
  return request.method == "POST" ? has("Content-Length") : request.method == "GET" || request.method == "HEAD";
}

void Answer(Response& response, const Json& json) { response.set_content(json.Dump(), "application/json"); }

/// A sheet has no quoting, so a comma or a carriage return in a cell becomes a blank.
std::string Sheet(const std::string& name) {
  const Json source = Content::ReadJson("services/" + name + ".json");
  std::vector<std::string> rows;
  for (const Json& row : source.At("rows").AsArray()) {
    std::vector<std::string> cells;
    for (const Json& cell : row.AsArray()) {
      // The reference points at the cell just added, so the text is changed in place. The cells
      // `1` and `a,b` become the row `1,a b`, which still has two columns.
      std::string& text = cells.emplace_back(cell.AsString());
      std::ranges::replace_if(
          text, [](char letter) { return letter == ',' || letter == '\r'; }, ' ');
    }
    rows.push_back(Join(cells, ","));
  }
  return Join(rows, "\r");
}

// `[::1]:8080` gives `::1`, and `host:8080` gives `host`. Without a colon the search finds nothing
// and the whole text is kept; a missing header gives an empty name.
std::string HostOf(const Request& request) {
  const std::string host = request.get_header_value("Host");
  return host.starts_with('[') ? host.substr(1, host.find(']') - 1) : host.substr(0, host.find(':'));
}

// Both numbers must parse, or there are no details and the caller refuses the request. A missing
// name or extras merely comes out empty.
std::optional<ServerList::Details> DetailsOf(const Request& request) {
  const auto players = ParseInt(request.get_param_value("serverPlayers"));
  const auto capacity = ParseInt(request.get_param_value("serverCapacity"));
  if (!players || !capacity) return std::nullopt;
  return {{request.get_param_value("serverName"), *players, *capacity, request.get_param_value("serverExtras")}};
}

}  // namespace

class Backend::Server {
 public:
  explicit Server(const Options& options) : listKey(options.listKey), accounts(options.folder) {
    Harden();
    ServeList();
    ServeTime();
    ServeFiles();
    ServeAccounts();
  }

  ~Server() {
    // No thread was started if `Start` was not called or found no port.
    if (!thread.joinable()) return;
    while (!http.is_running() && !ended) std::this_thread::yield();  // a stop before that would be missed
    http.stop();
    // Joined before the members are destroyed, since the thread uses `http` and its handlers use
    // the list and the accounts.
    thread.join();
  }

  /// The port, or none.
  std::optional<int> Start(const std::string& address, int port) {
    // Port 0 lets the system choose, and the number it chose is what the caller gets back. Failure
    // on either path ends as -1 and is turned into none.
    if (port == 0) {
      port = http.bind_to_any_port(address);
    } else if (!http.bind_to_port(address, port)) {
      port = -1;
    }
    if (port < 0) return std::nullopt;
    thread = std::thread([this] {
      http.listen_after_bind();
      // Releases the destructor's wait if listening ended before it was ever seen running.
      ended = true;
    });
    return port;
  }

 private:
  void Harden() {
    http.set_socket_options([](socket_t socket) {  // the default lets two servers share a port
      const int on = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    // One request per connection, so an idle client does not hold on to a worker thread.
    http.set_keep_alive_max_count(1);
    http.set_tcp_nodelay(true);
    http.set_payload_max_length(kLargestRequest);
    // Runs before routing and before the body is read, so a refused request reaches no handler.
    http.set_pre_routing_handler([](const Request& request, Response& response) {
      if (IsBounded(request)) return httplib::Server::HandlerResponse::Unhandled;
      response.status = kBadRequest;
      return httplib::Server::HandlerResponse::Handled;
    });
    // A handler may throw without catching anything itself; the client gets status 500.
    http.set_exception_handler([](const Request&, Response& response, auto) { response.status = kServerError; });
  }

  /// `handle` tells whether the request made sense.
  void PostWithKey(const char* path, std::function<bool(const Request&, Response&)> handle) {
    // The key is compared before `handle` runs, so a request with a wrong key changes nothing and
    // gets 403 rather than 400.
    http.Post(path, [this, handle](const Request& request, Response& response) {
      if (request.get_param_value("serverKey") != listKey) {
        response.status = kForbidden;
      } else if (!handle(request, response)) {
        response.status = kBadRequest;
      }
    });
  }

  void ServeList() {
    // This is the clock's function, not a moment. Each handler copies it and calls it per request.
    const auto now = ServerList::Time::clock::now;
    PostWithKey("/add", [this, now](const Request& request, Response&) {
      const auto details = DetailsOf(request);
      const auto port = ParseInt(request.get_param_value("serverPort"));
      // The address is that of the connection, while the port is whatever the request states. The
      // checks come first because `port` and `details` may be empty.
      return details && port &&
             list.Add(request.get_param_value("serverUuid"), request.remote_addr, *port, *details, now());
    });
    PostWithKey("/update", [this, now](const Request& request, Response&) {
      const auto details = DetailsOf(request);
      // A server dropped for its silence gets 400 here and has to add itself again.
      return details && list.Update(request.get_param_value("serverUuid"), *details, now());
    });
    PostWithKey("/remove", [this](const Request& request, Response&) {
      list.Remove(request.get_param_value("serverUuid"));
      // Removing an unknown id succeeds as well, so a repeated goodbye does no harm.
      return true;
    });
    PostWithKey("/list", [this, now](const Request& request, Response& response) {
      Answer(response, list.Listing(HostOf(request), now()));
      return true;
    });
  }

  void ServeTime() {
    // The three paths give the same UTC time and differ only in the member that holds it.
    for (const auto& service : {std::pair{"/api/Time/current/zone", "dateTime"}, std::pair{"/api/ip", "utc_datetime"},
                                std::pair{"/api/json/utc/now", "currentDateTime"}}) {
      // The key is captured by value, since `service` is gone once the loop ends.
      http.Get(service.first, [key = service.second](const Request&, Response& response) {
        Answer(response, Json::Members{{key, fmt::format("{:%FT%T}Z", fmt::gmtime(std::time(nullptr)))}});
      });
    }
  }

  void ServeFiles() {
    // The pattern must match the whole path. `map-2.bin` fits, while a name with a slash or a
    // leading dot does not, so the lookup stays within `content/`.
    http.Get(R"(/content/(\w{1,64}(?:-\w{1,64})?(?:\.\w{1,16})?))", [](const Request& request, Response& response) {
      const std::string name = "content/" + request.matches[1].str();
      if (Content::Exists(name)) return response.set_content(Content::Read(name), kBytes);
      response.status = kNotFound;
    });
    http.Get("/sheets/version",
             [](const Request&, Response& response) { response.set_content(Device::AppVersion(), kText); });
    http.Get("/sheets/(changelog|news)", [](const Request& request, Response& response) {
      // The pattern admits two names only, so no other sheet can be asked for.
      response.set_content(Sheet(request.matches[1]), kText);
    });
    http.Get("/privacy", [](const Request&, Response& response) {
      response.set_content(Content::Read("services/privacy.txt"), kText);
    });
    http.Get("/cloud/status", [](const Request&, Response& response) { response.set_content("available", kText); });
    http.Get("/cloud/database/rent",
             [](const Request&, Response& response) { Answer(response, Content::ReadJson("services/rent.json")); });
  }

  using AccountHandler = std::function<void(const std::string& account, const Request&, Response&)>;

  // Wraps a handler so that it receives the account's name. The account is worked out from the
  // device id in each request, so no session is kept. A missing header, another scheme or an id
  // that `Accounts::Of` finds too short all give 401.
  static httplib::Server::Handler SignedIn(AccountHandler handle) {
    return [handle](const Request& request, Response& response) {
      constexpr std::string_view kScheme = "Bearer ";
      const std::string header = request.get_header_value("Authorization");
      const auto account = header.starts_with(kScheme) ? Accounts::Of(header.substr(kScheme.size())) : std::nullopt;
      if (account) return handle(*account, request, response);
      response.status = kUnauthorized;
    };
  }

  void ServeAccounts() {
    // Word characters only, at most 32, which keeps the promise `Accounts` asks for that a name is
    // fit for a file.
    constexpr const char* kSavedGame = R"(/games/saves/(\w{1,32}))";
    http.Post("/games/sign-in", SignedIn([](const std::string& account, const Request&, Response& response) {
                response.set_content(account, kText);
              }));
    http.Post("/games/access-code", SignedIn([this](const std::string& account, const Request&, Response& response) {
                response.set_content(accounts.IssueCode(account), kText);
              }));
    http.Get(kSavedGame, SignedIn([this](const std::string& account, const Request& request, Response& response) {
               // A game that was never saved answers with an empty body, not with 404.
               response.set_content(accounts.Load(account, request.matches[1]), kBytes);
             }));
    http.Post(kSavedGame, SignedIn([this](const std::string& account, const Request& request, Response& response) {
                // Refused when the account's places are taken and the name is a new one.
                if (!accounts.Save(account, request.matches[1], request.body)) response.status = kForbidden;
              }));
    // Takes no device id: a code from `/games/access-code` stands in for it, and the answer is the
    // account's name. A second try with the same code gets 401.
    http.Post("/cloud/sign-in", [this](const Request& request, Response& response) {
      if (const auto account = accounts.Redeem(request.get_param_value("code")))
        return response.set_content(*account, kText);
      response.status = kUnauthorized;
    });
  }

  const std::string listKey;
  ServerList list;
  Accounts accounts;
  httplib::Server http;
  // Written by the listening thread and read by the destructor, hence atomic.
  std::atomic<bool> ended = false;
  std::thread thread;
};

Backend::Backend(const Options& options) : server(std::make_unique<Server>(options)) {
  constexpr const char* kEverywhere = "0.0.0.0";
  const std::string address = options.listen.empty() ? kEverywhere : options.listen;
  const std::optional<int> port = server->Start(address, options.port);
  if (!port) {
    throw std::runtime_error(
        fmt::format("Cannot listen on TCP port {} of {}: it is in use or not allowed.", options.port, address));
  }
  url = fmt::format("http://{}:{}", address == kEverywhere ? "127.0.0.1" : address, *port);
}

// Defined here, where `Server` is complete, because `unique_ptr` must be able to delete it.
Backend::~Backend() = default;

}  // namespace df
