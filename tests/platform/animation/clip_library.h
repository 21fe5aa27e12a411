#pragma once

#include <string>
#include <vector>

#include "platform/core/json.h"

namespace df {

/// A clip that lifts some nodes at an even pace, for a second unless it says otherwise.
struct TestClip {
  std::string name;
  std::vector<std::string> nodes;
  float fromHeight = 0;
  float toHeight = 0;
  std::string extras = "{}";  ///< "loop" and "events"
  float seconds = 1;
};

/// The bytes of a binary glTF file with those clips.
std::string ClipLibrary(const std::vector<TestClip>& clips);

}  // namespace df
