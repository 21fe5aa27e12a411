#pragma once

#include <string>
#include <vector>

/// Durations as text, such as "1d 5m 0s". Days, hours and minutes that are 0 are left out.
namespace df::TimeFormatter {

std::string GetLocalizedTime(double seconds);

/// `units` are the words for days, hours, minutes and seconds.
std::string GetTime(double seconds, const std::vector<std::string>& units);

}  // namespace df::TimeFormatter
