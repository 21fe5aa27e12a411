/*
 * Builds the options from layers, each read over the one before: the program's own settings, the
 * file given with `--settings`, then the command line. Flags for settings do not touch the
 * settings while parsing; they gather in a JSON object that is read last, the same way as the
 * files. The locale and the data folder come at the end, because they depend on the finished
 * settings and on the role.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

#include "platform/core/content.h"
#include "platform/storage/files.h"

namespace df {
namespace {

constexpr int kBadUsage = 2;

// An empty `XDG_DATA_HOME` counts as unset. With only `HOME=/home/u`, the path is
// `/home/u/.local/share/deadfall/` and the role's name, so each role keeps its own data.
std::filesystem::path DefaultDataFolder(Options::Role role) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const auto base = xdg && *xdg ? xdg : std::filesystem::path(home ? home : ".") / ".local/share";
  return base / "deadfall" / EnumName(role);
}

// The first variable that is set and not empty wins, in the order of precedence POSIX gives them.
std::string SystemLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(name); value && *value) return value;
  }
  return {};
}

Json ReadSettingsFile(const std::string& path) {
  const std::optional<std::string> text = Files::Read(path);
  try {
    // Thrown inside the `try`, so that a missing file gets the path put before its message just as
    // a parse error does.
    if (!text) throw DataError("no such file");
    return Json::Parse(*text);
  } catch (const DataError& error) {
    throw DataError(path + ": " + error.what());
  }
}

/// An option that is laid over the setting of that name.
template <class Value>
CLI::Option* AddSetting(CLI::App& command, const char* flag, const char* help, Json& overrides, const char* section,
                        const char* name) {
  // Runs only for a flag that was given, so one left out overrides nothing. `server --port 7000`
  // yields `{"server": {"port": 7000}}`; a null section puts the value at the top level.
  // `overrides` is held by reference and must outlive the parse.
  const auto set = [&overrides, section, name](const Value& value) {
    (section ? overrides[section] : overrides)[name] = value;
  };
  return command.add_option_function<Value>(flag, set, help);
}

}  // namespace

std::variant<Options, int> ReadOptions(int argc, char** argv) {
  Options options;
  std::string dataFolder, settingsFile;
  Json overrides = Json::Members();

  CLI::App app("Deadfall, a multiplayer survival game. Without a role it starts the game.", "deadfall");
  // Subcommands inherit the fallthrough when they are added, so it is set before them. It lets
  // `server --data-dir x` reach the option of the main command.
  app.fallthrough()->require_subcommand(0, 1);
  app.set_version_flag("--version", "Deadfall " + Device::AppVersion());
  app.add_option("--data-dir", dataFolder, "Where saves, preferences and caches are kept")->type_name("DIR");
  app.add_option("--settings", settingsFile, "A JSON file laid over data/settings.json")->type_name("FILE");
  AddSetting<std::string>(app, "--services", "The address of the outside services", overrides, nullptr, "services")
      ->type_name("URL");

  CLI::App& server = *app.add_subcommand("server", "Run a dedicated server");
  AddSetting<std::string>(server, "--listen", "The address to listen on (default: all)", overrides, "server", "listen");
  AddSetting<int>(server, "--port", "The port to listen on", overrides, "server", "port");
  AddSetting<std::string>(server, "--name", "The name in the server list", overrides, "server", "name");
  AddSetting<int>(server, "--max-players", "How many may play at once", overrides, "server", "maxPlayers");

  CLI::App& services = *app.add_subcommand("services", "Run the server list and the other outside services");
  // The services role shares the section `server`, from which `StartServices` takes the address
  // and the port.
  AddSetting<std::string>(services, "--listen", "The address to listen on (default: all)", overrides, "server",
                          "listen");
  AddSetting<int>(services, "--port", "The port to listen on", overrides, "server", "port");

  try {
    app.parse(argc, argv);
    DataReader(Content::ReadJson("settings.json"), "settings.json").Read(options.settings);
    if (!settingsFile.empty()) DataReader(ReadSettingsFile(settingsFile), settingsFile).Read(options.settings);
    DataReader(overrides, "the command line").Read(options.settings);
  } catch (const CLI::Success& request) {
    return app.exit(request);
  } catch (const std::exception& error) {
    fmt::print(stderr, "deadfall: {}\n", error.what());
    return kBadUsage;
  }
  if (server.parsed()) options.role = Options::Role::server;
  if (services.parsed()) options.role = Options::Role::services;
  if (options.settings.device.locale.empty()) options.settings.device.locale = SystemLocale();
  options.dataFolder = dataFolder.empty() ? DefaultDataFolder(options.role) : std::filesystem::path(dataFolder);
  return options;
}

}  // namespace df
