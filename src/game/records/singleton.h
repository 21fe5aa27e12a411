#pragma once

#include "platform/scene/component.h"

namespace df {

/// For a manager's `OnWake`: the first copy takes the place, and a later one removes itself. Tells which this is.
template <class T>
bool ClaimInstance(PeerLocal<Ref<T>>& instance, T* candidate) {
  if (instance) {
    candidate->Destroy();
    candidate->SetEnabled(false);
    return false;
  }
  instance = candidate;
  return true;
}

}  // namespace df
