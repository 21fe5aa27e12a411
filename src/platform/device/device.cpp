/*
 * Keeps the device's settings and id for each peer, and starts the browser as a separate process.
 * The id is loaded when first asked for, then served from memory. `OpenUrl` does not wait for the
 * browser: it leaves a routine behind that collects the process once it ends.
 */
#include "platform/device/device.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/core/peer.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/strings.h"
#include "platform/storage/files.h"
#include "platform/storage/user_folder.h"

namespace df {
namespace {

PeerLocal<DeviceSettings> settings;
PeerLocal<std::string> uniqueId;

std::string LoadOrMakeId() {
  const std::filesystem::path file = UserFolder::PathOf("device-id");
  std::string id(Trim(Files::Read(file).value_or("")));
  if (id.empty()) Files::Write(file, id = NewUuid());
  Log::Hide(id);
  return id;
}

// `waitpid` with `WNOHANG` gives 0 while the child runs, without blocking the frame. Its id or an
// error ends the loop. An ended child that nobody waits for would stay in the process table.
Routine Reap(pid_t child) {
  while (waitpid(child, nullptr, WNOHANG) == 0) co_await Seconds(1);
}

}  // namespace

void DeviceSettings::Describe(Type<DeviceSettings>& type) {
  type.Field("reachability", &DeviceSettings::reachability);
  type.Field("microphoneAllowed", &DeviceSettings::microphoneAllowed);
  type.Field("locale", &DeviceSettings::locale);
  type.Field("browser", &DeviceSettings::browser);
}

DeviceSettings& Device::Settings() { return settings; }

const std::string& Device::UniqueId() {
  if (uniqueId->empty()) uniqueId = LoadOrMakeId();
  return uniqueId;
}

const std::string& Device::AppVersion() {
  static const std::string kVersion = DEADFALL_VERSION;
  return kVersion;
}

void Device::OpenUrl(const std::string& url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) return Log::Warning("Not a web address: {}", url);
  // The argument list needs writable strings, hence the copies. The whole setting is one program
  // name, so it cannot carry options.
  std::string program = settings->browser, argument = url;
  const std::array<char*, 3> arguments{program.data(), argument.data(), nullptr};

  // The browser outlives the game, and must not keep its ports and its data folder.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t child = 0;
  // The error comes back as the result, not in `errno`.
  const int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);

  if (error) return Log::Warning("Cannot open {} with \"{}\": {}", url, program, std::strerror(error));
  StartPeerRoutine(Reap(child));
}

}  // namespace df
