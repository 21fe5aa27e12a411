#pragma once

#include "platform/net/network_component.h"

namespace df {

/// A platform that the server sends to and fro between where it stands and the local position "endPos". Clients follow
/// through the `NetworkTransform` beside it.
class Lift final : public NetworkComponent {
 public:
  static void Describe(Type<Lift>& type);

  void SetEndPosAsCurrent() { endPos = GetObject().LocalPosition(); }

 private:
  void OnStart() override;

  Vec3 endPos;
  float durationTo = 2;
  float durationBack = 2;
  float delay = 2;
};

}  // namespace df
