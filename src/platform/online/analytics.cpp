/*
 * Appends one line with a UTC time per event to a text file in the user folder, on a worker,
 * unless the stored consent is 0.
 */
#include "platform/online/analytics.h"

#include <fmt/chrono.h>

#include "platform/core/clock.h"
#include "platform/core/workers.h"
#include "platform/storage/files.h"
#include "platform/storage/preferences.h"
#include "platform/storage/user_folder.h"

namespace df {
namespace {

constexpr std::string_view kConsentKey = "adsConsent";

}  // namespace

void Analytics::LogEvent(std::string_view name) {
  // Defaults to 1, so events are noted until the player has answered.
  if (!Preferences::GetInt(kConsentKey, 1)) return;
  const std::tm now = fmt::gmtime(std::chrono::system_clock::to_time_t(Clock::Utc()));
  // Path and line are built before the hand-over, so the line bears the time of the event and the
  // task does not depend on the caller's name.
  Workers::Run([file = UserFolder::PathOf("analytics.txt"),
                line = fmt::format("{:%FT%T}Z {}\n", now, name)] { Files::Append(file, line); },
               {}, "analytics");
}

bool Analytics::HasAskedConsent() { return Preferences::Has(kConsentKey); }

void Analytics::SetConsent(bool given) {
  Preferences::SetInt(kConsentKey, given);
  Preferences::Flush();
}

}  // namespace df
