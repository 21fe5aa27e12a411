#pragma once

#include "platform/net/network.h"

namespace df {

/// The inside of `Network`: it holds both sides, gives them their turns in the frame, and changes scenes for them.
class NetworkDriver final : public Referable {
 public:
  static NetworkDriver& Current();

  NetworkDriver();

  /// A host's two sides share one load. `loaded` is not called if the side has stopped by then.
  void LoadOnlineScene(const std::string& name, bool asServer, std::function<void()> loaded);

  NetworkSettings settings;
  NetworkServer server;
  NetworkClient client;
  Ref<NetworkObjectPool> pool;
  Event<> tick;
  Event<bool> sceneLoadStarted;
  Event<bool> sceneLoadEnded;
  std::uint32_t currentTick = 0;

 private:
  Routine LoadCor(std::string name, bool asServer, std::function<void()> loaded);
  void Receive();
  void RunTicks();
  void Send();
  /// Whether the server sends what its clients see in this frame, given whether the frame ticked.
  bool ViewsDue(bool afterTick);
  void Wait(std::chrono::steady_clock::time_point until);
  void FinishStops();
  void Close();

  RoutineHandle serverLoad;
  RoutineHandle clientLoad;
  double untickedTime = 0;
  bool ticked = false;
  bool lastFrameTicked = false;
  bool viewsWaiting = false;  // a tick's views are to be sent in the next frame
  bool leftOfflineScene = false;
};

}  // namespace df
