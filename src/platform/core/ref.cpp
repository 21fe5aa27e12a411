/*
 * Tracks whether a target still lives through a small counted record, made at the first Ref, which
 * can outlive the target.
 */
#include "platform/core/ref.h"

#include "platform/core/log.h"

namespace df {

DeadRefError::DeadRefError() : std::logic_error("Used an object that is missing or destroyed") {}

void DeadRefError::Raise() {
  Log::RememberThrowSite();
  throw DeadRefError();
}

void Referable::ExpireRefs() {
  // Set first, so that no new handle can attach from here on.
  expired = true;
  if (!lifeline) return;
  lifeline->alive = false;
  // Gives up the target's own hold; remaining handles keep the record until the last lets go.
  Release(std::exchange(lifeline, nullptr));
}

void Referable::BeginNewUse() {
  if (lifeline) ++lifeline->use;
}

Referable::Lifeline* Referable::Hold() const {
  if (expired) return nullptr;
  if (!lifeline) lifeline = new Lifeline;
  ++lifeline->holders;
  return lifeline;
}

void Referable::Release(Lifeline* line) {
  if (--line->holders == 0) delete line;
}

}  // namespace df
