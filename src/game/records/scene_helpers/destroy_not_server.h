#pragma once

#include "platform/scene/component.h"

namespace df {

class NetworkComponent;

/// Removes its object, a moment after it starts, from every peer that is not the server.
class DestroyNotServer final : public Component {
 public:
  static void Describe(Type<DestroyNotServer>& type);

 private:
  void OnStart() override;
  Routine CheckCor();

  Ref<NetworkComponent> targetCheck;
};

}  // namespace df
