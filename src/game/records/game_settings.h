#pragma once

#include <string>
#include <vector>

#include "game/records/report_settings.h"
#include "platform/core/peer.h"
#include "platform/core/type.h"
#include "platform/device/device.h"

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
    float backupPeriod = 300;  ///< seconds between the saves of everybody, each with its backup copy
  };

  /// Where each outside service is.
  struct Addresses {
    static void Describe(Type<Addresses>& type);
    void Validate(const DataReader& source) const;

    /// Those that are empty become the ones of the services at that address, if there is one.
    void FillFrom(const std::string& services);

    std::string serverList;
    std::string content;
    std::string cloud;
    std::vector<std::string> time;  ///< three
    std::string version;
    std::string changelog;
    std::string news;
    std::string privacyPolicy;
  };

  struct LogMail {
    static void Describe(Type<LogMail>& type);

    std::string host;
    std::uint16_t port = 0;
    std::string yourEmail;
    std::string yourEmailPassword;
    std::string toEmail;
    std::string trustedCertificate;
  };

  static void Describe(Type<GameSettings>& type);
  void Validate(const DataReader& source);

  static PeerLocal<GameSettings> Current;

  std::string services;
  Addresses addresses;
  float requestTimeout = 0;
  std::string listKey;
  std::string pushApiKey;
  LogMail logMail;
  DeviceSettings device;
  Server server;
  ErrorReportSettings errorReports;
  MetricsSettings metrics;
  HarnessSettings harness;
};

}  // namespace df
