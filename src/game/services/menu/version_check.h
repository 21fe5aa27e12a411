#pragma once

#include "platform/scene/component.h"

namespace df {

/// Tells the player when the published version is another than his.
class VersionCheck final : public Component {
 public:
  static void Describe(Type<VersionCheck>& type) { type.Operation("CheckVersion", &VersionCheck::CheckVersion); }

  void CheckVersion() { StartRoutine(GetData()); }

 private:
  Routine GetData();

  bool checking = false;
};

}  // namespace df
