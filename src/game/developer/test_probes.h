#pragma once

#include <memory>
#include <string>

#include "platform/scene/component.h"

// Each tries out one thing and logs what came of it.

namespace df {

class NavSurface;
struct NavData;

class TestMonitor final : public Component {
 public:
  static void Describe(Type<TestMonitor>& type);

  /// Posts one made-up metric.
  void TestSendData();

  /// Logs how busy the processor is. It holds the frame for a second.
  void Test();
  static std::string ExecuteBashCommand(const std::string& command);
};

/// Sends a push message through the push service's own interface as it starts, if that is set up.
class TestTargetNot final : public Component {
 public:
  void SendNotificationTo(const std::string& playerId, const std::string& playerText);

 private:
  void OnStart() override;
};

/// Takes the navigation mesh of its object's surface away and puts it back.
class NavMeshTest final : public Component {
 public:
  static void Describe(Type<NavMeshTest>& type);
  static std::string CalculateMD5(const std::string& filename);

  void ClearData();
  void SimpleAddData();
  void GenerateHash();

 private:
  Ref<NavSurface> surface;
  std::shared_ptr<const NavData> data;
  std::string hash;
};

/// Logs what clearing does to the size and capacity of containers.
class TestList final : public Component {
 private:
  void OnStart() override;
};

}  // namespace df
