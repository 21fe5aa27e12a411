#include "platform/net/protocol.h"

#include "platform/core/strings.h"
#include "platform/scene/template.h"

namespace df::protocol {
namespace {

/// Raise it with any change to the messages, or to a component's calls or replicated values.
constexpr int kVersion = 1;

}  // namespace

std::uint32_t Fingerprint() { return Hash32(Join(Template::Available(), "\n")) + kVersion; }
std::uint32_t BroadcastKey(const std::type_info& record) { return Hash32(record.name()); }

}  // namespace df::protocol
