#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/type.h"

namespace df {

/// Values at rising times, level beyond both ends.
template <class T>
struct Keyframes {
  std::vector<float> times;
  std::vector<T> values;
  bool stepped = false;  ///< each value holds until the next key

  bool Empty() const { return times.empty(); }

  /// There must be a key.
  T Sample(float time) const;
};

/// A recorded movement of named nodes, so it plays on any skeleton with those names.
struct Clip {
  /// The local pose of one node. A channel without keys is left as it is.
  struct Track {
    std::string node;
    Keyframes<Vec3> position;
    Keyframes<Quat> rotation;
    Keyframes<Vec3> scale;
  };

  struct Event {
    float time = 0;  ///< seconds
    std::string name;
    Argument argument;
  };

  std::string name;
  float length = 0;  ///< seconds
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<Event> events;  ///< in order of time
};

}  // namespace df
