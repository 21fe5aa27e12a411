#pragma once

#include <string>
#include <vector>

#include "game/records/report_settings.h"
#include "platform/scene/component.h"

namespace df {

struct HttpField;

/// A small client of the chat-bot service that the developers get their error reports through. Answers are only logged.
class TelegramBase : public Component {
 public:
  void GetMe() const;
  void SendMessage(const std::string& text) const;
  void SendPhoto(std::string bytes, const std::string& filename, const std::string& caption) const;
  void SendFile(std::string bytes, const std::string& filename, const std::string& caption) const;

  /// Logs an error, to try the reports out.
  static void SendError() { Log::Error("error"); }

 protected:
  /// From now on each error is sent to that bot's chat, with its stack trace as a document.
  void Report(const ErrorReportSettings::Bot& bot);

 private:
  std::string API_URL() const;
  void SendRequest(const std::string& method, std::vector<HttpField> form) const;
  void LogCallback(const LogEntry& entry);

  std::string chat_id;
  std::string TOKEN;
  std::vector<double> reported;  // when, within the last minute
};

/// Reports for a client that has joined somebody's server, until it leaves.
class TelegramClient final : public TelegramBase {
 private:
  void OnStart() override;
};

/// Reports for a dedicated server, for as long as it runs.
class TelegramServer final : public TelegramBase {
 private:
  static inline PeerLocal<bool> inited{false};

  void OnStart() override;
};

}  // namespace df
