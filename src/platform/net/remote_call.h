#pragma once

#include <functional>
#include <tuple>

#include "platform/net/wire_sample.h"

namespace df {

class Connection;
class NetworkComponent;

/// Whose command the server accepts.
enum class Sender { owner, anyone };

/// A member of a networked component that runs a handler on another peer. Its place among the component's calls, the
/// base class's first, is its number on the wire. Arguments are encoded at once; the handler runs later, on a host too.
class RemoteCall {
 public:
  enum class Kind { command, observers, target };

  /// Writes arguments of the call's kinds, for a tool that tries what a peer does with any of them.
  using Sampler = void (*)(WireWriter&, WireSource&);

  RemoteCall(const RemoteCall&) = delete;

  Kind CallKind() const { return kind; }
  std::uint32_t Number() const { return number; }
  void WriteSampleArguments(WireWriter& writer, WireSource& source) const { sampler(writer, source); }

 protected:
  using Receiver = std::function<void(Connection* sender, WireReader& arguments)>;

  RemoteCall(NetworkComponent* component, Kind kind, Sender sender, Receiver receiver, Sampler sampler);
  void Send(Connection* target, const Bytes& arguments) const;

  /// The handler may leave out the connection in front of its arguments.
  template <class... Args, class Self, class Method>
  static Receiver Bind(Self* self, Method method) {
    return [self, method]([[maybe_unused]] Connection* sender, WireReader& reader) {
      std::tuple<Args...> arguments{reader.Read<Args>()...};
      reader.ExpectEnd();
      std::apply(
          [&](Args&... values) {
            if constexpr (std::is_invocable_v<Method, Self*, Connection&, Args&...>) {
              (self->*method)(*sender, values...);
            } else {
              (self->*method)(values...);
            }
          },
          arguments);
    };
  }

 private:
  friend class NetworkObject;

  NetworkComponent* component;
  Receiver receiver;
  Sampler sampler;
  std::uint32_t number;
  Kind kind;
  Sender sender;
};

/// From a client to the server: `Command<int> CmdTake{this, &Box::OnCmdTake, Sender::anyone};` with the handler
/// `void OnCmdTake(Connection& sender, int count)` or `void OnCmdTake(int count)`.
template <class... Args>
class Command : public RemoteCall {
 public:
  template <class Self, class Method>
  Command(Self* self, Method method, Sender sender = Sender::owner)
      : RemoteCall(self, Kind::command, sender, Bind<Args...>(self, method), &WriteSamples<Args...>) {}

  void operator()(const Args&... arguments) const { Send(nullptr, Encode(arguments...)); }
};

/// From the server to every client that observes the object now.
template <class... Args>
class ObserversCall : public RemoteCall {
 public:
  template <class Self, class Method>
  ObserversCall(Self* self, Method method)
      : RemoteCall(self, Kind::observers, Sender::anyone, Bind<Args...>(self, method), &WriteSamples<Args...>) {}

  void operator()(const Args&... arguments) const { Send(nullptr, Encode(arguments...)); }
};

/// From the server to the object's owner, or with `To` to any one observer.
template <class... Args>
class TargetCall : public RemoteCall {
 public:
  template <class Self, class Method>
  TargetCall(Self* self, Method method)
      : RemoteCall(self, Kind::target, Sender::anyone, Bind<Args...>(self, method), &WriteSamples<Args...>) {}

  void operator()(const Args&... arguments) const { Send(nullptr, Encode(arguments...)); }
  void To(Connection& target, const Args&... arguments) const { Send(&target, Encode(arguments...)); }
};

}  // namespace df
