#pragma once

#include <string_view>

/// Events for the developers. They stay on the device, as lines of "analytics.txt" in the data folder.
namespace df::Analytics {

/// Notes nothing once the player has refused.
void LogEvent(std::string_view name);

/// The player's answer is kept between launches.
bool HasAskedConsent();
void SetConsent(bool given);

}  // namespace df::Analytics
