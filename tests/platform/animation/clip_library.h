#pragma once

#include <string>
#include <vector>

#include "platform/core/json.h"

namespace df {

/// A one-second clip that lifts some nodes at an even pace.
struct TestClip {
  std::string name;
  std::vector<std::string> nodes;
  float fromHeight = 0;
  float toHeight = 0;
  std::string extras = "{}";  ///< "loop" and "events"
};

/// The bytes of a binary glTF file with those clips.
std::string ClipLibrary(const std::vector<TestClip>& clips);

}  // namespace df
