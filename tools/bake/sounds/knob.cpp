/*
 * Parses a knob's text into keys, which are values at rising times, and reads the value between
 * them. Random choices are made in the constructor, so `At` gives the same answer whenever it is
 * asked for the same time.
 */
#include "bake/sounds/knob.h"

#include <fmt/format.h>

#include "platform/core/json.h"
#include "platform/core/strings.h"

namespace df {
namespace {

float ReadNumber(std::string_view text, RandomSource& random) {
  const std::vector<std::string> ends = Split(text, '~');
  // Without a "~" both ends are the same piece, so a fixed number draws nothing from `random`.
  const auto low = ParseFloat(ends.front()), high = ParseFloat(ends.back());
  if (!low || !high || ends.size() > 2) throw DataError(fmt::format("\"{}\" is not a number", text));
  return *low == *high ? *low : random.Float(*low, *high);
}

}  // namespace

Knob::Knob(std::string_view text, float length, RandomSource& random) {
  const std::size_t dots = text.find(".."), slash = text.find('/');
  if (dots != text.npos && slash != text.npos) {
    const float low = ReadNumber(text.substr(0, dots), random);
    const float high = ReadNumber(text.substr(dots + 2, slash - dots - 2), random);
    const float gap = 1 / std::clamp(ReadNumber(text.substr(slash + 1), random), 0.01f, 1000.0f);
    // A rate of 0.2 makes a gap of 5 s and keys 2.5 to 7.5 s apart. Running on for two gaps puts
    // the last key beyond the sound's end.
    for (float time = 0; time < length + 2 * gap; time += gap * random.Float(0.5f, 1.5f)) {
      keys.push_back({time, random.Float(low, high)});
    }
    eased = true;
    return;
  }
  for (const std::string& step : Split(text, '>')) {
    const std::vector<std::string> halves = Split(step, '@');
    // The first key sits at 0, which `At` needs to find a key before any time from 0 on.
    const float time = keys.empty() ? 0 : halves.size() > 1 ? ReadNumber(halves[1], random) : length;
    if (!keys.empty() && time <= keys.back().time) throw DataError(fmt::format("the times of \"{}\" must rise", text));
    keys.push_back({time, ReadNumber(halves[0], random)});
  }
}

float Knob::At(float seconds, Scale scale) const {
  const auto next = std::ranges::upper_bound(keys, seconds, {}, &Key::time);
  if (next == keys.end()) return keys.back().value;
  const Key &from = next[-1], &to = *next;
  const float straight = InverseLerp(from.time, to.time, seconds);
  const float t = eased ? glm::smoothstep(0.0f, 1.0f, straight) : straight;
  // Ratios need two positive values. Halfway from 100 to 400 a ratio gives 200, and equal steps
  // give 250.
  if (scale == Scale::linear || from.value <= 0 || to.value <= 0) return Lerp(from.value, to.value, t);
  return from.value * std::pow(to.value / from.value, t);
}

}  // namespace df
