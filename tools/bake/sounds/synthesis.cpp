/*
 * Turns a recipe's text into a 16-bit wave. The settings are checked first; then each layer is
 * built from silence by its stages, brought to its level and added to the mix, which further
 * stages may reshape as a whole. A "use" stage comes back to the same mixing with another recipe's
 * layers. Knobs and stages share one seeded random source, so the order in which they run is part
 * of the result. Closing the end, setting the peak and converting to integers come last, in that
 * order.
 */
#include "bake/sounds/synthesis.h"

#include <fmt/format.h>

#include "bake/sounds/stages.h"
#include "platform/core/data_codec.h"
#include "platform/core/strings.h"

namespace df {
namespace {

constexpr float kLoopOverlap = 1;      // seconds
constexpr float kClosingFade = 0.15f;  // of the length
constexpr int kDeepestUse = 4;

class Synthesiser {
 public:
  Synthesiser(const DataReader& parts, float rate, float length, std::uint64_t seed)
      : parts(parts), silence{rate, std::vector<float>(static_cast<std::size_t>(rate * length))}, random(seed) {}

  /// Each layer is "decibels: stage | stage | ...", and its peak is brought to that level.
  Signal Mix(const DataReader& layers) {
    Signal mix = silence;
    for (std::size_t i = 0; i < layers.Size(); ++i) {
      const std::vector<std::string> halves = Split(layers[i].String(), ':');
      // "-6: use thud | high 25" gives "-6" and the stages after the colon. A second colon makes
      // three pieces and is refused, like a level that is no number.
      const auto decibels = halves.size() == 2 ? ParseFloat(halves[0]) : std::nullopt;
      if (!decibels) layers[i].Fail("expected \"decibels: stages\"");
      Signal layer = silence;
      RunStages(layers[i], halves[1], layer);
      layer.Normalise(*decibels);
      mix.Add(layer);
    }
    return mix;
  }

  void RunStages(const DataReader& place, std::string_view stages, Signal& signal) {
    // Stages know nothing of their place in the data, so it is added here. An error within a used
    // part passes through that part's layer first, then through the layer that used it.
    try {
      for (const std::string& stage : Split(stages, '|')) RunStage(Split(Trim(stage), ' '), signal);
    } catch (const DataError& error) {
      place.Fail(error.what());
    }
  }

 private:
  void RunStage(const std::vector<std::string>& words, Signal& signal) {
    if (words[0] == "use" && words.size() == 2) return Use(words[1], signal);
    const SoundStage* stage = SoundStage::Find(words[0]);
    if (!stage) throw DataError(fmt::format("\"{}\" is not a stage", words[0]));
    std::vector<Knob> knobs;
    for (const std::string& word : std::span(words).subspan(1)) knobs.emplace_back(word, silence.Length(), random);
    if (knobs.size() < stage->fewestKnobs || knobs.size() > stage->mostKnobs) {
      throw DataError(fmt::format("\"{}\" takes {} to {} values", stage->name, stage->fewestKnobs, stage->mostKnobs));
    }
    stage->apply(signal, knobs, random);
  }

  void Use(const std::string& part, Signal& signal) {
    // Counts nesting instead of looking for a circle: four levels pass, and the fifth makes
    // `depth` 5 and throws, even if the parts all differ.
    if (++depth > kDeepestUse) throw DataError(fmt::format("\"{}\" uses itself", part));
    signal.Add(Mix(parts[part]));
    --depth;
  }

  const DataReader& parts;
  const Signal silence;
  RandomSource random;
  int depth = 0;
};

/// Fades the surplus at the end into the start, at constant power.
void CloseLoop(Signal& signal, float length) {
  // A loop of 3 s is made 4 s long, and its last second overlaps the first. One of 0.5 s has twice
  // as much surplus as it can hold, so `overlap` stops at `size`.
  const std::size_t size = signal.IndexOf(length), overlap = std::min(size, signal.samples.size() - size);
  for (std::size_t i = 0; i < overlap; ++i) {
    const float share = static_cast<float>(i) / static_cast<float>(overlap);
    // The first sample becomes the one that followed the last kept sample, so the jump back to the
    // start carries straight on.
    signal.samples[i] = signal.samples[i] * std::sqrt(share) + signal.samples[size + i] * std::sqrt(1 - share);
  }
  signal.samples.resize(size);
}

void FadeOut(Signal& signal) {
  const float length = signal.Length();
  for (std::size_t i = 0; i < signal.samples.size(); ++i) {
    signal.samples[i] *= InverseLerp(length, length * (1 - kClosingFade), signal.TimeOf(i));
  }
}

}  // namespace

Wave Synthesise(const DataReader& recipe, const DataReader& parts, std::uint64_t seed) {
  recipe.AllowOnly({"variants", "pitchSpread", "loop", "bus", "length", "peak", "rate", "layers", "then"});
  Wave wave{.rate = recipe.Get("rate", 44100)};
  const float length = recipe["length"].As<float>(), peak = recipe.Get("peak", -6.0f);
  const bool loop = recipe.Get("loop", false);
  if (length < 0.01f || length > 120 || wave.rate < 8000 || wave.rate > 48000 || peak > 0) {
    recipe.Fail("\"length\" is 0.01 to 120, \"rate\" 8000 to 48000 and \"peak\" at most 0");
  }

  Synthesiser synthesiser(parts, static_cast<float>(wave.rate), loop ? length + kLoopOverlap : length, seed);
  Signal signal = synthesiser.Mix(recipe["layers"]);
  if (recipe.Has("then")) synthesiser.RunStages(recipe["then"], recipe["then"].String(), signal);
  synthesiser.RunStages(recipe, "high 25", signal);  // leaves no offset, which would click
  loop ? CloseLoop(signal, length) : FadeOut(signal);
  // Has to follow the closing, which changes the peak. At most 0 decibels means at most 1, so the
  // product below stays within 16 bits.
  signal.Normalise(peak);
  for (const float sample : signal.samples) {
    if (!std::isfinite(sample)) recipe.Fail("does not settle");
    wave.samples.push_back(static_cast<std::int16_t>(RoundToInt(sample * INT16_MAX)));
  }
  return wave;
}

}  // namespace df
