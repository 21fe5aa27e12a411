#pragma once

#include "platform/scene/component.h"

namespace df {

class Label;

/// Shows the milliseconds to the server and back.
class PingShow final : public Component {
 public:
  static void Describe(Type<PingShow>& type);

 private:
  void Update() override;

  bool _hideTickRate = true;  // leaves out the wait for the next tick
  Ref<Label> pingT;
};

}  // namespace df
