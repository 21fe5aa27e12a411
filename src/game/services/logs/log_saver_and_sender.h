#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace df {

struct WindowEvent;

/// Collects the log of a run, saves it whenever the window loses the focus, and at the next launch mails it to the
/// developers, once, if the settings name a mail server. It also keeps its object between scenes.
class LogSaverAndSender final : public Component {
 public:
  struct Logs {
    static void Describe(Type<Logs>& type);

    std::string condition;
    std::string stackTrace;
    int type = 0;
    std::string dateTime;
  };

  struct LogInfo {
    static void Describe(Type<LogInfo>& type) { type.Field("logInfoList", &LogInfo::logInfoList); }

    std::vector<Logs> logInfoList;
  };

  static void Describe(Type<LogSaverAndSender>& type);

 private:
  static void mailLog();
  static void sendMail(const std::string& subject, const std::string& log);

  void OnWake() override { GetObject().Persist(); }
  void OnEnable() override;
  void OnDisable() override;
  void LogCallback(const LogEntry& entry);
  void OnWindowEvent(const WindowEvent& event);

  bool enableSave = true;
  bool enableMailing = true;
  LogInfo logs;
};

}  // namespace df
