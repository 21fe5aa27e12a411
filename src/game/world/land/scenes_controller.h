#pragma once

#include <string>

#include "platform/scene/component.h"

namespace df {

/// Tells the server when a client gains or loses the scene that this is in, so that it is sent that scene's networked
/// objects. Every streamed scene has one; the game scene has the "main" one, which reports for those that are going.
class ScenesController final : public Component {
 public:
  static inline PeerLocal<Ref<ScenesController>> Instance;

  static void Describe(Type<ScenesController>& type) { type.Field("main", &ScenesController::main); }

 private:
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  static Routine ReportCor(std::string sceneName, bool add);

  bool main = false;
};

}  // namespace df
