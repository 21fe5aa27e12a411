/*
 * Handlers are marked as removed before the list is changed, and a list that a firing still holds
 * is copied first, so the firing skips what was removed without its vector changing underneath it.
 */
#include "platform/core/event.h"

namespace df {

void EventBase::Clear() {
  if (!handlers) return;
  for (const auto& handler : *handlers) handler->removed = true;
  handlers.reset();
}

bool EventBase::Empty() const {
  return !handlers || std::ranges::none_of(*handlers, [](const auto& handler) { return handler->Live(); });
}

void EventBase::Append(std::unique_ptr<Handler> handler, const Referable* owner, MethodKey method) {
  handler->owner = owner;
  // Tells an owner that has since gone from a handler that never had one.
  handler->owned = owner != nullptr;
  handler->method = method;
  Editable().push_back(std::move(handler));
}

EventBase::Handlers& EventBase::Editable() {
  if (!handlers) handlers = std::make_shared<Handlers>();
  // The copy shares the handler objects, so a later `removed` mark reaches the firing too.
  if (handlers.use_count() > 1) handlers = std::make_shared<Handlers>(*handlers);
  std::erase_if(*handlers, [](const auto& handler) { return !handler->Live(); });
  return *handlers;
}

void EventBase::RemoveWhere(const Referable* owner, const MethodKey* method) {
  if (!handlers) return;
  bool found = false;
  for (const auto& handler : *handlers) {
    if (!handler->owned || handler->owner != owner || (method && handler->method != *method)) continue;
    handler->removed = true;
    found = true;
  }
  if (found) Editable();
}

}  // namespace df
