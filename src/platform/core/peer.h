#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace df {

/// Everything that would otherwise be process-wide: the scene, the clock, the log, the network sides and every static
/// of the game. The game runs one peer; a test runs a server and its clients side by side. Worker threads have none.
class Peer {
 public:
  Peer() = default;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  /// Destroys the peer's values, the youngest first. Call `FrameLoop::Shutdown` before.
  ~Peer();

  /// Makes a peer the current one until the end of the block.
  class [[nodiscard]] Scope {
   public:
    explicit Scope(Peer& peer) : previous(current) { current = &peer; }
    Scope(const Scope&) = delete;
    ~Scope() { current = previous; }

   private:
    Peer* previous;
  };

  static bool HasCurrent() { return current != nullptr; }

  /// Lends the current peer of one thread to another for the end of a block, to read the values it has already made.
  /// Making a value through a lent peer throws, as the owner may be making one at the same moment.
  class [[nodiscard]] Loan {
   public:
    explicit Loan(Peer* peer) : previous(current), wasLent(lent) {
      current = peer;
      lent = true;
    }
    Loan(const Loan&) = delete;
    ~Loan() {
      current = previous;
      lent = wasLent;
    }

   private:
    Peer* previous;
    bool wasLent;
  };

  /// The peer to lend to a helper thread.
  static Peer* Current() { return current; }

 private:
  template <class T>
  friend class PeerLocal;

  using Value = std::shared_ptr<void>;

  static std::size_t NewSlot();
  static void* Find(std::size_t slot) {
    return current && slot < current->values.size() ? current->values[slot].get() : nullptr;
  }
  static void RequireCurrent();
  static void* Store(std::size_t slot, Value value);

  static inline thread_local Peer* current = nullptr;
  static inline thread_local bool lent = false;

  std::vector<Value> values;
  std::vector<std::size_t> creationOrder;
};

/// A static variable of which each peer has its own, made on first use:
///
///     static inline PeerLocal<Ref<Bell>> Instance;     // Instance = this;  if (Instance) Instance->Ring();
///     static inline PeerLocal<bool> isMainMenu{true};  // isMainMenu = false;  if (isMainMenu) ...
template <class T>
class PeerLocal {
 public:
  PeerLocal() : make([](const void*) -> Peer::Value { return std::make_shared<T>(); }) {}
  explicit PeerLocal(T initial)
      : make([](const void* from) -> Peer::Value { return std::make_shared<T>(*static_cast<const T*>(from)); }),
        initial(std::make_shared<T>(std::move(initial))) {}
  PeerLocal(const PeerLocal&) = delete;

  T& Get() const {
    if (T* value = Find()) return *value;
    Peer::RequireCurrent();
    return *static_cast<T*>(Peer::Store(slot, make(initial.get())));
  }

  /// The value if this peer has made it already.
  T* Find() const { return static_cast<T*>(Peer::Find(slot)); }

  T& operator*() const { return Get(); }
  operator T&() const { return Get(); }

  /// Reaches through a handle or pointer to its target, and otherwise to the value itself.
  decltype(auto) operator->() const {
    if constexpr (std::is_pointer_v<T> || requires(T & value) { value.operator->(); }) {
      return Get();
    } else {
      return &Get();
    }
  }

  explicit operator bool() const requires(!std::is_arithmetic_v<T>) { return static_cast<bool>(Get()); }

  PeerLocal& operator=(T value) {
    Get() = std::move(value);
    return *this;
  }

 private:
  std::size_t slot = Peer::NewSlot();
  Peer::Value (*make)(const void* initial);
  Peer::Value initial;
};

}  // namespace df
