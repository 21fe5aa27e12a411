#pragma once

#include <string>

#include "platform/scene/component.h"

namespace df {

/// Posts a dedicated server's frame rate and number of clients to the metrics service while the server is listed.
/// Answers and failures are ignored.
class ServerMonitor final : public Component {
 public:
  static inline PeerLocal<Ref<ServerMonitor>> Instance;

  /// One data point, tagged with a server's name.
  static void SendData(const std::string& valName, int val, const std::string& serverName);

  /// The first batch goes out at once.
  void StartSend();
  void StopSend() { sendRepeater.Stop(); }

 private:
  static constexpr int interval = 10;

  static Routine SendCor();

  void OnWake() override;

  RoutineHandle sendRepeater;
};

}  // namespace df
