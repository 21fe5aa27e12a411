#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/core/event.h"
#include "platform/core/routine.h"

namespace df {

/// A result that arrives later, on the main thread. Copies share it. A routine can `co_await` it for the value.
template <class T>
class Pending {
 public:
  bool Done() const { return shared->value.has_value(); }
  const T& Value() const { return shared->value.value(); }

  /// Calls back with the value, at once if it is there, unless `owner` has gone by then. A null owner never goes.
  void Then(const Referable* owner, std::function<void(const T&)> callback) const {
    if (Done()) return callback(Value());
    shared->arrived.Add(owner, std::move(callback));
  }

  /// Delivers the value. Only the first delivery counts.
  void Complete(T value) const {
    if (Done()) return;
    const auto keep = shared;
    keep->value = std::move(value);
    keep->waiting.Release();
    keep->arrived(*keep->value);
    keep->arrived.Clear();
  }

  bool await_ready() const { return Done(); }
  void await_suspend(Routine::Frame waiting) const { shared->waiting.Add(waiting); }
  T await_resume() const { return Value(); }

 private:
  struct Shared {
    std::optional<T> value;
    WaitList waiting;
    Event<const T&> arrived;
  };

  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
};

}  // namespace df
