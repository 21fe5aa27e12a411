#pragma once

#include <string>

#include "platform/http/http.h"

namespace df {

/// The player's account, which is that of the device. In each answer the body is the thing asked for.
namespace GameServices {

/// Yields the account's name.
HttpCall SignIn();

/// The last sign-in succeeded.
bool IsInitialized();

/// A fresh code with which `Cloud::SignIn` works once.
HttpCall RequestAccessCode();

/// Empty for a game that was never saved. Of two writes the later one holds.
HttpCall ReadSavedGame(const std::string& name);
HttpCall WriteSavedGame(const std::string& name, std::string bytes);

}  // namespace GameServices

/// The game's own online application.
namespace Cloud {

/// The status that `CheckDependencies` yields when all is well.
inline constexpr std::string_view kAvailable = "available";

HttpCall CheckDependencies();

/// Yields the user's name.
HttpCall SignIn(const std::string& accessCode);

/// Reads a node of the database once, as JSON. Nothing is kept, and no connection stays open.
HttpCall ReadNode(const std::string& node);

}  // namespace Cloud
}  // namespace df
