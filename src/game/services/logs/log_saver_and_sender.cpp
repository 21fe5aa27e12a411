/*
 * Gathers the log entries of the run in memory and writes the whole list to one file on losing the
 * focus, so the file holds the run up to its last save. When the component is enabled, it first
 * looks for such a file from before, mails it and deletes it. The file is the only link between
 * two runs.
 */
#include "game/services/logs/log_saver_and_sender.h"

#include <fmt/chrono.h>

#include "game/records/game_settings.h"
#include "game/services/logs/data_saver.h"
#include "platform/core/clock.h"
#include "platform/online/mail.h"
#include "platform/render/window.h"

namespace df {

REGISTER_COMPONENT(LogSaverAndSender);

namespace {

const std::string kLogName = "savelog";

/// As in 2030-03-01T14:05:09+03:00.
std::string LocalTimeText() {
  std::string text = fmt::format("{:%FT%T%z}", fmt::localtime(std::chrono::system_clock::to_time_t(Clock::Utc())));
  // %z gives +0300; the colon goes before the last two digits, making +03:00.
  return text.insert(text.size() - 2, ":");
}

}  // namespace

void LogSaverAndSender::Logs::Describe(Type<Logs>& type) {
  type.Field("condition", &Logs::condition);
  type.Field("stackTrace", &Logs::stackTrace);
  type.Field("type", &Logs::type);
  type.Field("dateTime", &Logs::dateTime);
}

void LogSaverAndSender::Describe(Type<LogSaverAndSender>& type) {
  type.Field("enableSave", &LogSaverAndSender::enableSave);
  type.Field("enableMailing", &LogSaverAndSender::enableMailing);
}

void LogSaverAndSender::OnEnable() {
  // Mailing comes before the subscription, so lines logged by it stay out of the new list.
  if (enableMailing) mailLog();
  Log::Received().Add(this, &LogSaverAndSender::LogCallback);
  Window::Events().Add(this, &LogSaverAndSender::OnWindowEvent);
}

void LogSaverAndSender::OnDisable() {
  Log::Received().Remove(this);
  Window::Events().Remove(this);
}

void LogSaverAndSender::LogCallback(const LogEntry& entry) {
  logs.logInfoList.push_back({entry.text, entry.stackTrace, static_cast<int>(entry.level), LocalTimeText()});
}

void LogSaverAndSender::OnWindowEvent(const WindowEvent& event) {
  if (enableSave && event.kind == WindowEvent::Kind::focusLost) DataSaver::saveData(ToJson(logs), kLogName);
}

void LogSaverAndSender::mailLog() {
  const std::optional<Json> saved = DataSaver::loadData(kLogName);
  // The key is the one that LogInfo::Describe gives the list; rename both together.
  const Json* list = saved ? saved->Find("logInfoList") : nullptr;
  if (!list || !list->IsArray() || list->AsArray().empty()) return;
  Log::Message("Found log to send!");
  sendMail("Log: " + LocalTimeText(), saved->Dump(true));
  // If the file stayed, the next launch could send the same log again.
  DataSaver::deleteData(kLogName);
}

void LogSaverAndSender::sendMail(const std::string& subject, const std::string& log) {
  const GameSettings::LogMail& mail = GameSettings::Current->logMail;
  if (mail.host.empty()) return;
  // The log goes out twice in one message, as the body and as the attachment savelog.txt.
  SendMail({mail.host, mail.port, mail.yourEmail, mail.yourEmailPassword, mail.trustedCertificate},
           {mail.toEmail, subject, log, kLogName + ".txt", log});
}

}  // namespace df
