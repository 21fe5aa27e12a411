#pragma once

#include <string>

#include "platform/http/http.h"

namespace df {

struct OnlineSettings {
  std::string cloudUrl;  ///< the base address of sign-in, the database and saved games
  float timeout = 5;     ///< seconds that a service has for a small answer
};

/// What the clients of the outside services share.
namespace Online {

OnlineSettings& Settings();

/// Sends a small request, which fails at the time-out of the settings.
HttpCall Ask(HttpRequest request);

/// Asks for a large file, which may take its time as long as it keeps coming.
HttpCall Fetch(std::string url);

}  // namespace Online
}  // namespace df
