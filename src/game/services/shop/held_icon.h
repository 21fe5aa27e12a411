#pragma once

#include <functional>

#include "platform/scene/component.h"
#include "platform/ui/sprite.h"

namespace df {

/// One use of a cosmetic's icon, which its holder releases when it is destroyed.
class HeldIcon {
 public:
  /// Calls back when the icon has come, unless `owner` has gone by then.
  void Load(const Component& owner, const ImageRef& icon, std::function<void(const Sprite&)> show);
  void Release();

 private:
  ImageRef reference;
};

}  // namespace df
