#pragma once

#include <string_view>
#include <vector>

#include "platform/core/random.h"

namespace df {

/// A value in a sound's recipe, which may change as the sound goes on:
///
///     440                 fixed
///     400~480             drawn once for each variant; allowed wherever a number is
///     900>200@0.1>80@0.5  moves to 200 by 0.1 s and to 80 by 0.5 s
///     300..700/0.2        wanders between the two, turning about 0.2 times a second
class Knob {
 public:
  /// Frequencies move by equal ratios, and amounts by equal steps.
  enum class Scale { linear, ratio };

  /// Raises `DataError`. `length` is the sound's, in seconds.
  Knob(std::string_view text, float length, RandomSource& random);

  float At(float seconds, Scale scale = Scale::ratio) const;

 private:
  struct Key {
    float time;
    float value;
  };

  std::vector<Key> keys;
  bool eased = false;
};

}  // namespace df
