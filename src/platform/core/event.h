#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/ref.h"

namespace df {

/// The bookkeeping of an `Event`, which does not depend on its arguments.
class EventBase {
 public:
  EventBase() = default;
  EventBase(const EventBase&) = delete;
  EventBase& operator=(const EventBase&) = delete;
  ~EventBase() { Clear(); }

  /// Removes every handler that belongs to `owner`.
  void Remove(const Referable* owner) { RemoveWhere(owner, nullptr); }

  /// Removes one method of `owner`.
  template <class Method>
  void Remove(const Referable* owner, Method method) {
    const MethodKey key = KeyOf(method);
    RemoveWhere(owner, &key);
  }

  void Clear();
  bool Empty() const;

 protected:
  using MethodKey = std::array<char, 2 * sizeof(void*)>;

  struct Handler {
    virtual ~Handler() = default;
    bool Live() const { return !removed && (!owned || owner); }

    Ref<const Referable> owner;
    MethodKey method{};
    bool owned = false;
    bool removed = false;
  };
  using Handlers = std::vector<std::shared_ptr<Handler>>;

  template <class Method>
  static MethodKey KeyOf(Method method) {
    MethodKey key{};
    static_assert(sizeof method <= sizeof key);
    std::memcpy(key.data(), &method, sizeof method);
    return key;
  }

  void Append(std::unique_ptr<Handler> handler, const Referable* owner, MethodKey method);

  /// A firing holds on to the list it began with; a change meanwhile works on a copy.
  std::shared_ptr<Handlers> handlers;

 private:
  Handlers& Editable();
  void RemoveWhere(const Referable* owner, const MethodKey* method);
};

/// Calls its handlers in the order they were added. A handler ends with its owner, and an error in one is logged and
/// does not stop the others. While it fires, handlers may be added (they wait for the next time) or removed (they are
/// not called), and the event itself may be destroyed.
template <class... Args>
class Event : public EventBase {
 public:
  using Callback = std::function<void(Args...)>;

  /// Adding the same method of the same owner again replaces the earlier entry.
  template <class Owner, class Class, class... Parameters>
  void Add(Owner* owner, void (Class::*method)(Parameters...)) {
    Remove(owner, method);
    Append(Wrap([owner, method](Args... args) { (owner->*method)(args...); }), owner, KeyOf(method));
  }

  void Add(const Referable* owner, Callback callback) { Append(Wrap(std::move(callback)), owner, {}); }

  /// A handler without an owner stays until `Clear`.
  void Add(Callback callback) { Add(nullptr, std::move(callback)); }

  void operator()(Args... args) const {
    const std::shared_ptr<Handlers> firing = handlers;
    if (!firing) return;
    for (const auto& handler : *firing) {
      if (handler->Live()) Guarded([&] { static_cast<Typed&>(*handler).callback(args...); });
    }
  }

 private:
  struct Typed : Handler {
    Callback callback;
  };

  static std::unique_ptr<Handler> Wrap(Callback callback) {
    auto handler = std::make_unique<Typed>();
    handler->callback = std::move(callback);
    return handler;
  }
};

}  // namespace df
