#pragma once

#include "platform/scene/component.h"

namespace df {

/// Stands in for a player's camera on a dedicated server: it is the main camera there, and its loader holds the whole
/// map. Anywhere else it strips itself.
class ServerCamera final : public Component {
 public:
  static inline PeerLocal<Ref<ServerCamera>> _instance;

 private:
  void OnWake() override;
  void OnStart() override;
};

}  // namespace df
