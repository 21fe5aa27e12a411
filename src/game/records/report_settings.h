/*
 * Groups the addresses and keys for error reports, metrics and the developers' scene into plain
 * structs of strings. Describe ties a key in the data to its member, so a new member has to be
 * listed there as well before data can fill it. The structs check nothing themselves, and a member
 * that data leaves out stays an empty string.
 */
#pragma once

#include <string>

#include "platform/core/type.h"

// Where a program tells its operators and developers how it is doing. Nothing is sent until a host is set.

namespace df {

struct ErrorReportSettings {
  // One shape serves both `client` and `server`, so the two can have different chats and tokens
  // while sharing the one `host`.
  struct Bot {
    static void Describe(Type<Bot>& type) {
      type.Field("chatId", &Bot::chatId);
      type.Field("token", &Bot::token);
    }

    std::string chatId;
    std::string token;
  };

  static void Describe(Type<ErrorReportSettings>& type) {
    type.Field("host", &ErrorReportSettings::host);
    type.Field("client", &ErrorReportSettings::client);
    type.Field("server", &ErrorReportSettings::server);
  }

  std::string host;
  Bot client;
  Bot server;
};

struct MetricsSettings {
  static void Describe(Type<MetricsSettings>& type) {
    type.Field("host", &MetricsSettings::host);
    type.Field("userId", &MetricsSettings::userId);
    type.Field("apiKey", &MetricsSettings::apiKey);
  }

  std::string host;
  std::string userId;
  std::string apiKey;
};

/// For the developers' scene.
struct HarnessSettings {
  static void Describe(Type<HarnessSettings>& type) {
    type.Field("pushHost", &HarnessSettings::pushHost);
    type.Field("pushAppId", &HarnessSettings::pushAppId);
    type.Field("pushRestKey", &HarnessSettings::pushRestKey);
    type.Field("pushPlayerId", &HarnessSettings::pushPlayerId);
    type.Field("navigationFile", &HarnessSettings::navigationFile);
  }

  std::string pushHost;
  std::string pushAppId;
  std::string pushRestKey;
  std::string pushPlayerId;
  std::string navigationFile;
};

}  // namespace df
