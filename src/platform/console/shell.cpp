/*
 * Runs a command in a child process and gathers its standard output through a pipe until the last
 * writer closes it.
 */
#include "platform/console/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <system_error>

namespace df {

std::string RunInShell(const std::string& command) {
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate does not inherit close-on-exec, so bash keeps it as its output while both
  // original ends close.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  const std::array<const char*, 4> arguments{"/bin/bash", "-c", command.c_str(), nullptr};
  pid_t child = 0;
  const int error =
      posix_spawn(&child, arguments[0], &actions, nullptr, const_cast<char* const*>(arguments.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this end stayed open here, `read` would never report the end.
  close(ends[1]);

  std::string output;
  std::array<char, 4096> bytes{};
  for (ssize_t count = 0; (count = read(ends[0], bytes.data(), bytes.size())) > 0;) output.append(bytes.data(), count);
  close(ends[0]);
  if (error != 0) throw std::system_error(error, std::generic_category(), arguments[0]);
  // Waiting before reading could hang, since a child blocks once the pipe is full.
  waitpid(child, nullptr, 0);
  return output;
}

}  // namespace df
