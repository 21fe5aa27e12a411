#pragma once

#include "platform/scene/component.h"

namespace df {

class Popup;

/// Opens the changelog and fills it from the published sheet.
class Changelog final : public Component {
 public:
  static void Describe(Type<Changelog>& type);

  void ShowChangelogPopup();

 private:
  Routine GetData();

  int languagesCount = 2;
  bool checking = false;
  Ref<Popup> popup;
};

}  // namespace df
