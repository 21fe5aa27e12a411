#pragma once

#include <filesystem>
#include <variant>

#include "game/records/game_settings.h"

namespace df {

/// What the command line and the settings files ask for.
struct Options {
  enum class Role { client, server, services };

  Role role = Role::client;
  std::filesystem::path dataFolder;
  GameSettings settings;
};

/// The options, or the status to exit with at once: 0 after printing the help or the version, 2 after one line on what
/// is wrong.
std::variant<Options, int> ReadOptions(int argc, char** argv);

}  // namespace df
