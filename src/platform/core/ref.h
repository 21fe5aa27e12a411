#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>

namespace df {

/// Raised by using a `Ref` that is empty or whose target is gone. It ends only the callback that it was raised in.
class DeadRefError : public std::logic_error {
 public:
  DeadRefError();
  [[noreturn]] static void Raise();
};

/// The base of whatever a `Ref` can point at or an event handler can belong to. Main thread only.
class Referable {
 public:
  Referable() = default;
  Referable(const Referable&) = delete;
  Referable& operator=(const Referable&) = delete;
  virtual ~Referable() { ExpireRefs(); }

 protected:
  /// From now on every handle to this tests false.
  void ExpireRefs();

  /// From now on the handles made so far answer false to `SameUse`.
  void BeginNewUse();

 private:
  template <class T>
  friend class Ref;

  struct Lifeline {
    std::uint32_t holders = 1;
    std::uint32_t use = 0;
    bool alive = true;
  };

  Lifeline* Hold() const;
  static void Release(Lifeline* line);

  mutable Lifeline* lifeline = nullptr;
  bool expired = false;
};

/// A checked handle that does not own its target. It tests false once the target is destroyed, and using it then
/// raises `DeadRefError`. `T` may be only declared where the handle is stored or passed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target(target), line(target ? static_cast<const Referable*>(target)->Hold() : nullptr) {
    if (line) use = line->use;
  }
  Ref(T& target) : Ref(&target) {}
  Ref(const Ref& other) : target(other.target), line(other.line), use(other.use) { Share(); }
  Ref(Ref&& other) noexcept { Swap(other); }

  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : target(other.Get()), line(other.line), use(other.use) {
    Share();
  }

  ~Ref() {
    if (line) Referable::Release(line);
  }

  Ref& operator=(Ref other) noexcept {
    Swap(other);
    return *this;
  }

  /// The target, or null when there is none. Do not keep the pointer beyond the current callback.
  T* Get() const { return line && line->alive ? target : nullptr; }

  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return &**this; }
  T& operator*() const {
    if (!*this) DeadRefError::Raise();
    return *target;
  }

  /// The target exists and has not gone back to a pool since this handle was made.
  bool SameUse() const { return *this && line->use == use; }

  /// The target as a `U`, or an empty handle.
  template <class U>
  Ref<U> As() const {
    return dynamic_cast<U*>(Get());
  }

  /// Identity outlives the target, so a dead handle can still be found in a container. Use `!ref` to ask for "none".
  bool operator==(const Ref& other) const { return line == other.line; }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return !*this; }
  std::size_t Hash() const { return std::hash<const void*>()(line); }

 private:
  template <class U>
  friend class Ref;

  void Share() {
    if (line) ++line->holders;
  }

  void Swap(Ref& other) noexcept {
    std::swap(target, other.target);
    std::swap(line, other.line);
    std::swap(use, other.use);
  }

  T* target = nullptr;
  Referable::Lifeline* line = nullptr;
  std::uint32_t use = 0;
};

}  // namespace df

template <class T>
struct std::hash<df::Ref<T>> {
  std::size_t operator()(const df::Ref<T>& ref) const noexcept { return ref.Hash(); }
};
