#pragma once

#include <cstdint>
#include <string>

#include "platform/core/strings.h"

namespace df {

/// The name of an animator's parameter or state, with its hash worked out once. Any text converts to it; keep the ones
/// used every frame as constants.
class AnimId {
 public:
  AnimId() = default;
  AnimId(std::string text) : name(std::move(text)), hash(Hash64(name)) {}
  AnimId(const char* text) : AnimId(std::string(text)) {}

  const std::string& Name() const { return name; }
  bool operator==(const AnimId& other) const { return hash == other.hash; }

 private:
  std::string name;
  std::uint64_t hash = 0;
};

}  // namespace df
