#pragma once

#include <typeinfo>

#include "platform/core/log.h"
#include "platform/net/wire.h"

/// What the two sides of this folder say to each other. A packet is a run of messages, each a length, a `Message` byte
/// and a body.
namespace df::protocol {

enum class Message : std::uint8_t {
  hello,         ///< client: its `Fingerprint`
  welcome,       ///< server: client id, online scene
  scenesLoaded,  ///< client
  ping,          ///< client: its time, its latest round trip
  pong,          ///< server: that time, the tick
  broadcast,     ///< either: `BroadcastKey`, the record
  spawn,         ///< server: object id, owner id, placement id, scene or template, position, rotation, state
  despawn,       ///< server: object id, whether it is gone rather than out of sight
  state,         ///< server: object id, then for each changed component its index and a block of values
  call,          ///< either: object id, component index, call number, arguments
  pose,          ///< either: object id, component index, the pose
};

inline constexpr std::size_t kMaxClientPacket = 256 << 10;
inline constexpr std::size_t kMaxServerPacket = 8 << 20;

/// Differs between builds that cannot understand each other.
std::uint32_t Fingerprint();

std::uint32_t BroadcastKey(const std::type_info& record);

inline WireWriter Begin(Message kind) {
  WireWriter writer;
  writer.bytes.reserve(48);
  writer.Byte(static_cast<std::uint8_t>(kind));
  return writer;
}

template <class... Values>
Bytes Make(Message kind, const Values&... values) {
  WireWriter writer = Begin(kind);
  (writer.Write(values), ...);
  return std::move(writer.bytes);
}

/// Calls `handle(Message, WireReader&)` for each message. One that cannot be read is dropped alone.
template <class Handle>
void ForEachMessage(ByteView packet, Handle&& handle) {
  try {
    for (WireReader rest(packet); rest.Remaining() > 0;) {
      WireReader body = rest.Block();
      try {
        handle(static_cast<Message>(body.Byte()), body);
      } catch (const WireError&) {
      } catch (const std::exception& error) {
        Log::Exception(error);
      }
    }
  } catch (const WireError&) {  // the lengths are wrong, so the rest is lost
  }
}

}  // namespace df::protocol
