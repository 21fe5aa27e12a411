#pragma once

#include <vector>

#include "platform/core/color.h"

namespace df {

/// Values at rising times, joined by straight lines and level beyond both ends. Data writes it as
/// `[[time, value], ...]`, or as one value for a constant.
template <class T>
struct KeyCurve {
  struct Key {
    float time = 0;
    T value{};
  };
  std::vector<Key> keys;

  T Evaluate(float time) const {
    if (keys.empty()) return T{};
    for (std::size_t i = 1; i < keys.size(); ++i) {
      const Key &from = keys[i - 1], &to = keys[i];
      if (time < to.time) return Lerp(from.value, to.value, InverseLerp(from.time, to.time, time));
    }
    return keys.back().value;
  }
};

using Curve = KeyCurve<float>;
using Gradient = KeyCurve<Color>;

}  // namespace df
