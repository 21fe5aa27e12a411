#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace df {

/// For previewing clips on the animator beside it: the pointer fires, and the number keys choose among `states`.
class TestAnims final : public Component {
 public:
  static void Describe(Type<TestAnims>& type) { type.Field("states", &TestAnims::states); }

 private:
  void Update() override;
  void SetFiring(bool on) const;

  std::vector<std::string> states{"Rifle", "MachineGun", "PumpGun", "HuntingRifle", "Smg", "Pistol"};
};

}  // namespace df
