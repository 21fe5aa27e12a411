#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "bake/sounds/knob.h"

namespace df {

/// Mono samples in the making.
struct Signal {
  float TimeOf(std::size_t index) const { return static_cast<float>(index) / rate; }
  std::size_t IndexOf(float seconds) const { return static_cast<std::size_t>(std::max(0.0f, seconds) * rate); }
  float Length() const { return TimeOf(samples.size()); }

  /// Scales it so that its peak is at that many decibels. Silence stays silence.
  void Normalise(float decibels);
  void Add(const Signal& other, float gain = 1, float delay = 0);

  float rate = 44100;
  std::vector<float> samples;
};

/// One word of a sound's recipe: it adds to the signal or reshapes it.
struct SoundStage {
  using Knobs = std::span<const Knob>;

  /// Null when there is none of that name.
  static const SoundStage* Find(std::string_view name);

  std::string_view name;
  std::size_t fewestKnobs;
  std::size_t mostKnobs;
  void (*apply)(Signal& signal, Knobs knobs, RandomSource& random);
};

}  // namespace df
