#pragma once

#include <string>

#include "platform/core/type.h"

namespace df {

/// What a phone would know by itself.
struct DeviceSettings {
  enum class Reachability { none, carrier, local };

  static void Describe(Type<DeviceSettings>& type);

  Reachability reachability = Reachability::local;
  bool microphoneAllowed = true;
  std::string locale;   ///< such as "pt_BR.UTF-8"
  std::string browser;  ///< the program that opens links
};

/// The machine that the current peer runs on.
namespace Device {

DeviceSettings& Settings();
inline bool IsOnline() { return Settings().reachability != DeviceSettings::Reachability::none; }

/// Made at random once and kept in the data folder. Whoever knows it can play as this player, so the log hides it.
const std::string& UniqueId();

/// Of this program, such as "1.2.0". Any thread may ask.
const std::string& AppVersion();

/// Hands a web address to the browser, never through a shell. Anything else is refused with a warning.
void OpenUrl(const std::string& url);

}  // namespace Device
}  // namespace df
