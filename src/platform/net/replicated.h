#pragma once

#include "platform/core/data_codec.h"
#include "platform/core/event.h"
#include "platform/net/wire.h"

namespace df {

class NetworkComponent;

/// Who is told a replicated value.
enum class Audience { observers, owner };

/// A member of a networked component that the server writes and clients receive. Its place among the component's
/// replicated members, the base class's first, is its number on the wire.
class ReplicatedMember {
 public:
  ReplicatedMember(const ReplicatedMember&) = delete;

 protected:
  ReplicatedMember(NetworkComponent* component, Audience audience);
  ~ReplicatedMember() = default;

  /// Queues the member for sending if its object is spawned on this server, and tells whether it is.
  bool MarkChanged();

 private:
  friend class NetworkObject;

  virtual bool IsInitial() const = 0;
  virtual void WriteAll(WireWriter& writer) const = 0;
  virtual void WriteChanges(WireWriter& writer) const { WriteAll(writer); }
  virtual void ForgetChanges() {}

  /// Takes what was written. A host's client only looks on: the value is the server's, and may be newer already.
  virtual void Receive(WireReader& reader, bool lookOnly) = 0;
  virtual void ReportReceived() = 0;

  /// On the server, at the spawn: reports what was set before it.
  virtual void ReportSpawned() = 0;
  virtual void Reset() = 0;

  NetworkComponent* component;
  Audience audience;
  bool dirty = false;
};

/// One value: `Replicated<int> health{this, 100, &Box::OnHealth};` with the optional handler
/// `void OnHealth(int before, int after, bool asServer)`.
///
/// The handler runs on the server as the value is set and on each client as it arrives (so twice on a host), and at the
/// spawn if the value is not the template's. A client may overwrite its copy; that calls no handler and is not sent.
/// A `std::map` makes a replicated dictionary, which is sent whole.
template <class T>
class Replicated final : public ReplicatedMember {
 public:
  explicit Replicated(NetworkComponent* component, T initial = {}, Audience audience = Audience::observers)
      : ReplicatedMember(component, audience) {
    SetInitial(std::move(initial));
  }

  template <class Self, class Class, class... Parameters>
  Replicated(Self* self, T initial, void (Class::*handler)(Parameters...), Audience audience = Audience::observers)
      : Replicated(self, std::move(initial), audience) {
    changed.Add(self, handler);
  }

  const T& Get() const { return value; }
  const T& operator*() const { return value; }
  const T* operator->() const { return &value; }
  operator const T&() const { return value; }

  Replicated& operator=(const Replicated& other) { return *this = other.value; }
  Replicated& operator=(T next) {
    if (next == value) return *this;
    const T before = std::exchange(value, next);
    if (MarkChanged()) changed(before, next, true);
    return *this;
  }

  Replicated& operator+=(const T& amount) { return *this = value + amount; }
  Replicated& operator-=(const T& amount) { return *this = value - amount; }

  Event<const T&, const T&, bool> changed;

 private:
  friend struct DataCodec<Replicated>;

  void SetInitial(T first) {
    initial = std::move(first);
    Reset();
  }

  bool IsInitial() const override { return value == initial; }
  void WriteAll(WireWriter& writer) const override { writer.Write(value); }

  void Receive(WireReader& reader, bool lookOnly) override {
    received = reader.Read<T>();
    if (!lookOnly) value = received;
  }

  void ReportReceived() override {
    if (received == reported) return;
    const T before = std::exchange(reported, received);
    changed(before, T(received), false);
  }

  void ReportSpawned() override {
    if (!IsInitial()) changed(initial, T(value), true);
  }

  void Reset() override { value = received = reported = initial; }

  T value{};
  T initial{};
  T received{};
  T reported{};
};

/// As a field, data gives the template's value.
template <class T>
struct DataCodec<Replicated<T>> {
  static void Read(const DataReader& reader, Replicated<T>& to) { to.SetInitial(reader.As<T>()); }
  static void Copy(const Replicated<T>& from, Replicated<T>& to, const RefMap&) { to.SetInitial(from.initial); }
};

}  // namespace df
