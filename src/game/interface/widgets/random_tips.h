#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace df {

class Label;

/// While it shows, changes now and then to one of the texts whose key holds `tipPrefix`.
class RandomTips final : public Component {
 public:
  static void Describe(Type<RandomTips>& type);

 private:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override { CancelCall("SetTip"); }
  void SetTip();

  std::string tipPrefix;
  Ref<Label> tipText;
  float changeTipTime = 10;
  std::vector<std::string> tips;
};

}  // namespace df
