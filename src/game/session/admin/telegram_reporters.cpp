/*
 * Sends logged errors to a chat as documents, through a bot's web API. Shortly after its start
 * each reporter checks the role of the process, and either destroys itself or calls Report, which
 * stores the chat and token and subscribes LogCallback to the log. LogCallback filters entries by
 * level and rate and passes the rest to SendFile, which posts them through SendRequest. Chat and
 * token are empty until Report has run, so the sending methods depend on it.
 */
#include "game/session/admin/telegram_reporters.h"

#include "game/records/game_settings.h"
#include "platform/core/clock.h"
#include "platform/http/http.h"
#include "platform/net/network.h"

namespace df {
namespace {

/// By then the network sides have started, and the role is known.
constexpr float kStartDelay = 0.1f;

/// Anyone who can make errors, such as a client that sends nonsense, must not make as many reports.
constexpr std::size_t kMostReportsAMinute = 10;
constexpr double kMinute = 60;

const ErrorReportSettings& Settings() { return GameSettings::Current->errorReports; }

}  // namespace

REGISTER_COMPONENT(TelegramClient);
REGISTER_COMPONENT(TelegramServer);

std::string TelegramBase::API_URL() const { return Settings().host + "/" + fmt::format("bot{0}/", TOKEN); }

void TelegramBase::GetMe() const { SendRequest("getMe", {}); }

void TelegramBase::SendMessage(const std::string& text) const {
  SendRequest("sendMessage?", {{"chat_id", chat_id}, {"text", text}});
}

void TelegramBase::SendPhoto(std::string bytes, const std::string& filename, const std::string& caption) const {
  SendRequest("sendPhoto?",
              {{"chat_id", chat_id}, {"caption", caption}, {"photo", std::move(bytes), filename, "filename"}});
}

void TelegramBase::SendFile(std::string bytes, const std::string& filename, const std::string& caption) const {
  SendRequest("sendDocument?",
              {{"chat_id", chat_id}, {"caption", caption}, {"document", std::move(bytes), filename, "filename"}});
}

// A failure is only a message, so that it causes no further report.
void TelegramBase::SendRequest(const std::string& method, std::vector<HttpField> form) const {
  // An empty host turns off every request, whichever method asked for it.
  if (Settings().host.empty()) return;
  Http::Send(HttpRequest::PostForm(API_URL() + method, std::move(form))).Then(this, [](const HttpResponse& response) {
    Log::Message("{}", response.Ok() ? "Success!\n" + response.body : response.error);
  });
}

void TelegramBase::Report(const ErrorReportSettings::Bot& bot) {
  chat_id = bot.chatId;
  TOKEN = bot.token;
  // The token is part of each request's URL, so it is hidden from the log before the first request
  // is made.
  Log::Hide(TOKEN);
  Log::Received().Add(this, &TelegramBase::LogCallback);
}

void TelegramBase::LogCallback(const LogEntry& entry) {
  if (entry.level != LogLevel::error) return;
  const double now = Clock::Now();
  // The limit is a sliding window. After ten reports at seconds 0 to 9, an error at 30 is dropped,
  // while one at 60 pushes out the report from 0 and is sent. Dropped errors are not recorded, so
  // a flood does not prolong the silence.
  std::erase_if(reported, [now](double at) { return now - at >= kMinute; });
  if (reported.size() >= kMostReportsAMinute) return;
  reported.push_back(now);
  SendFile(entry.stackTrace, "stackTrace.txt", entry.text);
}

void TelegramClient::OnStart() {
  CallAfter("Init", kStartDelay, [this] {
    if (Network::IsServer()) return Destroy();
    Log::Message("Telegram Client Inited!");
    Report(Settings().client);
  });
}

void TelegramServer::OnStart() {
  CallAfter("Init", kStartDelay, [this] {
    // The flag is touched only on a dedicated server, because the role is tested first. The first
    // reporter there sets it and stays; a later one finds it set and destroys itself, so no error
    // is reported twice.
    if (!NetworkComponent::IsServerOnly() || std::exchange(*inited, true)) return Destroy();
    GetObject().Persist();
    Log::Message("Telegram Server Inited!");
    Report(Settings().server);
  });
}

}  // namespace df
