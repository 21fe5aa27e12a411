#pragma once

#include "game/records/item_base.h"
#include "platform/scene/component.h"

namespace df {

/// Notes in a scene which kind of item an object stands for. Nothing in play reads it; `AnyStorage` holds things.
class Storage final : public Component {
 public:
  static void Describe(Type<Storage>& type) { type.Field("item", &Storage::item); }

 private:
  const ItemBase* item = nullptr;
};

}  // namespace df
