/*
 * Gets the time from a web service and from then on derives it from the running clock.
 * InitializeTime starts a routine that goes through the services; Request leaves the text of an
 * answer in data, and CheckData parses it and fixes the start time that UtcNow counts from. If no
 * service gives a usable time, isInitialized stays false and UtcNow keeps returning the device's
 * time.
 */
#include "game/services/cloud/time_util.h"

#include <fmt/chrono.h>

#include <regex>

#include "game/records/game_settings.h"
#include "platform/core/strings.h"
#include "platform/online/online.h"

namespace df {
namespace {

using namespace std::chrono;

struct TimeService {
  const char* path;
  const char* key;
};

constexpr std::array<TimeService, 3> kServices{{{"/api/Time/current/zone?timeZone=Europe/London", "dateTime"},
                                                {"/api/ip", "utc_datetime"},
                                                {"/api/json/utc/now", "currentDateTime"}}};
constexpr std::size_t kLongestText = 64;

microseconds InMicroseconds(double time) { return round<microseconds>(duration<double>(time)); }
std::string Text(UtcTime time) {
  return fmt::format("{:%F %T}", fmt::gmtime(floor<seconds>(time).time_since_epoch().count()));
}

}  // namespace

UtcTime TimeUtil::UtcNow() { return isInitialized ? *_utcStartTime + InMicroseconds(Clock::Now()) : Clock::Utc(); }

void TimeUtil::InitializeTime() {
  // Sets the flag and tests its old value in one step, so a second call during a run only logs a
  // warning. The routine clears the flag when it ends.
  if (std::exchange(*isInitilizing, true)) return Log::Warning("Time already initializing");
  StartPeerRoutine(GetUtcTimeAsync());
}

std::optional<UtcTime> TimeUtil::Parse(const std::string& text) {
  static const std::regex kForm(
      R"((\d{4})-(\d\d)-(\d\d)[T ]([01]\d|2[0-3]):([0-5]\d)(?::([0-5]\d(?:\.\d+)?))?(?:Z|([+-])(\d\d):?(\d\d))?)");
  std::smatch parts;
  // The length is checked first, so the expression never runs over a long text.
  if (text.size() > kLongestText || !std::regex_match(text, parts, kForm)) return std::nullopt;
  const auto number = [&parts](int part) { return ParseInt(parts.str(part)).value_or(0); };
  const year_month_day date = year(number(1)) / number(2) / number(3);
  // The expression lets any two digits through as month and day; this turns down dates such as
  // 2030-02-30.
  if (!date.ok()) return std::nullopt;
  // A zone ahead of UTC is subtracted: "2030-01-15T08:30+02:00" has an offset of 120 minutes and
  // gives 06:30 UTC. Without a zone the groups are empty and the offset is 0.
  const minutes offset = (hours(number(8)) + minutes(number(9))) * (parts[7] == "-" ? -1 : 1);
  return sys_days(date) + hours(number(4)) + minutes(number(5)) + InMicroseconds(ParseFloat(parts.str(6)).value_or(0)) -
         offset;
}

Routine TimeUtil::GetUtcTimeAsync() {
  for (std::size_t i = 0; i < kServices.size(); ++i) {
    // Address and path are matched by index, so the configured addresses must keep the order of
    // kServices.
    co_await Request(GameSettings::Current->addresses.time.at(i) + kServices[i].path, kServices[i].key);
    if (CheckData(i + 1 == kServices.size())) break;
  }
  isInitilizing = false;
}

Routine TimeUtil::Request(std::string address, const char* key) {
  HttpRequest request = HttpRequest::Get(address);
  request.headers = {{"Content-Type", "application/json"}, {"Accept", "*/*"}, {"Accept-Encoding", "gzip, deflate"}};
  const HttpCall call = Online::Ask(request);
  const HttpResponse response = co_await call;
  // Emptied before the answer is examined, so that a failed request cannot leave the previous
  // service's text for CheckData.
  data->clear();
  if (!response.Ok()) co_return Log::Error("Time request failed with: {}", response.error);
  try {
    const Json answer = Json::Parse(response.body);
    if (const Json* value = answer.Find(key)) data = value->IsString() ? value->AsString() : value->Dump();
  } catch (const DataError& error) {
    Log::Error("Time init parse html exception with: {}", error.what());
  }
}

bool TimeUtil::CheckData(bool final) {
  if (data->empty()) {
    if (!final) Log::Error("Time init request data null");
    return final;
  }
  const std::optional<UtcTime> time = Parse(data);
  if (!time) {
    Log::Error("Time init parse datetime failed. arg:  {}. out: {}", *data, Text(UtcNow()));
    return false;
  }
  // This is the time at which Clock::Now() was 0. If the service says 12:00:00 when the clock
  // stands at 30 s, the start is 11:59:30, and at 90 s UtcNow gives 12:01:00.
  _utcStartTime = *time - InMicroseconds(Clock::Now());
  isInitialized = true;
  Log::Message("done {}", Text(*time));
  return true;
}

}  // namespace df
