#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace df {

/// A dedicated server's operator console: it collects keys into a line, runs it on Enter, and answers in plain text.
class ConsoleCommands final : public Component {
 public:
  /// The console reads only while the server runs; keys typed at other times wait.
  static inline PeerLocal<bool> started{false};

  static void Describe(Type<ConsoleCommands>& type) { type.Operation("DebugReboot", &ConsoleCommands::DebugReboot); }

  void DebugReboot();

 private:
  using Words = std::vector<std::string>;
  using Answer = std::vector<std::string>;

  void Update() override;
  void GetInput(char key);
  void ProcessInput();

  Answer Reboot(const Words& words);
  Answer Stop(const Words& words);
  Routine StartReboot(float time);

  std::string inputBuffer;
  bool rebootWaiting = false;
};

}  // namespace df
