/*
 * Turns a number of seconds into short text, taking the unit words from one localized,
 * comma-separated string.
 */
#include "game/records/time_formatter.h"

#include <cmath>

#include "platform/core/strings.h"
#include "platform/localization/localization.h"

namespace df {

std::string TimeFormatter::GetLocalizedTime(double seconds) {
  return GetTime(seconds, Split(Localization::Get("UI/Rent/TimeFormatter"), ','));
}

std::string TimeFormatter::GetTime(double seconds, const std::vector<std::string>& units) {
  // Rounding to milliseconds before cutting to seconds absorbs floating-point error: 59.9999 gives
  // 60000 / 1000 = 60, while 59.9 stays 59.
  const long long whole = std::llround(seconds * 1000) / 1000;
  const long long leading[] = {whole / 86400, whole / 3600 % 24, whole / 60 % 60};
  std::string text;
  for (std::size_t i = 0; i < std::size(leading); ++i) {
    if (leading[i] != 0) text += fmt::format("{}{} ", leading[i], units.at(i));
  }
  return fmt::format("{}{}{}", text, whole % 60, units.at(3));
}

}  // namespace df
