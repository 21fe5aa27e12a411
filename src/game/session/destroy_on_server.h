#pragma once

#include "platform/scene/component.h"

namespace df {

/// Marks an object that only a client needs. A dedicated server removes all of them as it starts.
class DestroyOnServer final : public Component {
 public:
  static void Describe(Type<DestroyOnServer>& type);

  /// Removes the whole object, and only on a server.
  void Destroy();

 private:
  bool destroyObject = true;
};

}  // namespace df
