#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace df {

/// The outside services as one small HTTP server: the server list, the downloads, the time, the sheets, sign-in, the
/// rent offers and saved games. It answers on threads of its own for as long as it lives, and needs no peer.
/// `docs/services.md` lists its paths.
class Backend {
 public:
  struct Options {
    std::string listen = "127.0.0.1";  ///< empty for every interface
    std::uint16_t port = 0;            ///< 0 for any free one
    std::filesystem::path folder;      ///< for the saved games
    std::string listKey;
  };

  /// Raises `std::runtime_error`, with one line for the operator, when the port cannot be had.
  explicit Backend(const Options& options);
  ~Backend();

  /// Where this machine reaches it.
  const std::string& Url() const { return url; }

 private:
  class Server;

  std::unique_ptr<Server> server;
  std::string url;
};

}  // namespace df
