/*
 * Holds the stages from which a sound is built, and the table by which `SoundStage::Find` looks
 * them up. A stage changes the signal in place: sources add to what is there, while filters,
 * loudness and `StartAt` replace it, so the order of stages matters. Knobs come by position; some
 * are followed through time and others read once through `Fixed`. The signal keeps its length, and
 * whatever would run past its end is cut off.
 */
#include "bake/sounds/stages.h"

namespace df {
namespace {

using Knobs = SoundStage::Knobs;

constexpr std::size_t kSamplesBetweenRetunings = 16;
// The natural logarithm of 1000, as 60 decibels are a factor of 1000 in amplitude.
constexpr float kNepersIn60Decibels = 6.908f;

// Reads a knob that is not followed through time, by its value at the start.
float Fixed(Knobs knobs, std::size_t index, float fallback = 0) {
  return index < knobs.size() ? knobs[index].At(0) : fallback;
}

/// Replaces each sample by `shape(sample, seconds)`.
template <class Shape>
void Reshape(Signal& signal, Shape shape) {
  for (std::size_t i = 0; i < signal.samples.size(); ++i)
    signal.samples[i] = shape(signal.samples[i], signal.TimeOf(i));
}

/// A state-variable filter, which stays stable while its frequency moves.
class Filter {
 public:
  enum Band { low, middle, high };

  void Tune(float frequency, float q, float rate) {
    // The tangent grows without bound towards half the sample rate, so the frequency stops short
    // of it.
    gain = std::tan(kPi * std::clamp(frequency / rate, 1e-4f, 0.48f));
    damping = 1 / std::max(q, 0.1f);
  }

  // `first` and `second` carry the filter's state to the next sample, so samples must come in
  // order. The three bands add up to the input, and the middle one is scaled to pass its own
  // frequency at full level.
  float Next(float input, Band band) {
    const float bandpass = (first + gain * (input - second)) / (1 + gain * (gain + damping));
    const float lowpass = second + gain * bandpass;
    first = 2 * bandpass - first;
    second = 2 * lowpass - second;
    return band == low ? lowpass : band == middle ? damping * bandpass : input - damping * bandpass - lowpass;
  }

 private:
  float gain = 0, damping = 1, first = 0, second = 0;
};

Signal Filtered(Signal signal, Filter::Band band, const Knob& frequency, float q) {
  Filter filter;
  for (std::size_t i = 0; i < signal.samples.size(); ++i) {
    // Retuning costs a tangent, so it happens once in 16 samples; the filter's state carries on
    // through it.
    if (i % kSamplesBetweenRetunings == 0) filter.Tune(frequency.At(signal.TimeOf(i)), q, signal.rate);
    signal.samples[i] = filter.Next(signal.samples[i], band);
  }
  return signal;
}

// Sources.

void Noise(Signal& signal, Knobs, RandomSource& random) {
  for (float& sample : signal.samples) sample += random.Float(-1, 1);
}

template <float (*Form)(float phase)>
void Oscillator(Signal& signal, Knobs knobs, RandomSource& random) {
  const float roughness = Fixed(knobs, 1);
  float phase = 0, detune = 1;
  Reshape(signal, [&](float sample, float time) {
    // Adding up the phase keeps the wave unbroken while the frequency moves. At 440 Hz and a rate
    // of 44000 it grows by 0.01 a sample.
    phase += detune * knobs[0].At(time) / signal.rate;
    // Drawn anew once a cycle, so a rough tone wavers from cycle to cycle.
    if (phase >= 1) detune = 1 + random.Float(-roughness, roughness);
    phase -= std::floor(phase);
    return sample + Form(phase);
  });
}

float Sine(float phase) { return std::sin(2 * kPi * phase); }
float Square(float phase) { return std::tanh(6 * Sine(phase)); }

/// Its fall takes a little time, which keeps most of the aliasing out.
float Saw(float phase) { return 2 * std::min(phase / 0.96f, (1 - phase) / 0.04f) - 1; }

// A single sample, which gives the filters after it something to ring from. The signal must not be
// empty.
void Click(Signal& signal, Knobs, RandomSource&) { signal.samples.front() += 1; }

void Grains(Signal& signal, Knobs knobs, RandomSource& random) {
  // The factor per sample that brings a grain down by 60 decibels in the given time: 0.003 s at a
  // rate of 40000 is 120 samples, and 0.944 to the power of 120 is about 0.001.
  const float kept = std::exp(-kNepersIn60Decibels / (Fixed(knobs, 1, 0.003f) * signal.rate));
  float level = 0;
  Reshape(signal, [&](float sample, float time) {
    // The chance for a sample is frequency / rate, so the knob is the average number of grains in
    // a second. The cube makes faint grains commoner than loud ones.
    if (random.Float(0, signal.rate) < knobs[0].At(time)) level += std::pow(random.Float(0.3f, 1), 3.0f);
    level = level > 1e-6f ? level * kept : 0;
    return sample + level * random.Float(-1, 1);
  });
}

// Filters.

template <Filter::Band Band>
void Pass(Signal& signal, Knobs knobs, RandomSource&) {
  signal = Filtered(std::move(signal), Band, knobs[0], Fixed(knobs, 1, 0.7f));
}

void Formants(Signal& signal, Knobs knobs, RandomSource&) {
  constexpr float kSharpness = 7;
  // The bands run side by side on the same source; one after another they would cancel each other
  // out.
  const Signal source = signal;
  std::ranges::fill(signal.samples, 0);
  for (const Knob& frequency : knobs) signal.Add(Filtered(source, Filter::middle, frequency, kSharpness));
}

/// Modes of a struck body: the first rings for the given time, and higher ones for less and more faintly.
void Ring(Signal& signal, Knobs knobs, RandomSource&) {
  const Signal source = signal;
  std::ranges::fill(signal.samples, 0);
  for (const Knob& frequency : knobs.subspan(1)) {
    // With a first mode of 200 Hz, one of 800 Hz has a ratio of 2: it rings for half the time at
    // half the level.
    const float ratio = std::sqrt(frequency.At(0) / Fixed(knobs, 1));
    const float q = kPi * frequency.At(0) * Fixed(knobs, 0) / ratio / kNepersIn60Decibels;
    Signal mode = Filtered(source, Filter::middle, frequency, q);
    // Levels the modes, so that their loudness follows the ratio and not what the source held at
    // that frequency.
    mode.Normalise(0);
    signal.Add(mode, 1 / ratio);
  }
}

// Loudness.

void Decay(Signal& signal, Knobs knobs, RandomSource&) {
  // The attack is never zero, as it divides the time below.
  const float fall = Fixed(knobs, 0), attack = std::max(Fixed(knobs, 1), 1e-4f);
  Reshape(signal, [&](float sample, float time) {
    const float nepers = kNepersIn60Decibels * std::max(0.0f, time - attack) / fall;
    // Beyond 20 nepers, about two billionths, the sound is cut to true silence.
    return nepers > 20 ? 0 : sample * Clamp01(time / attack) * std::exp(-nepers);
  });
}

void Envelope(Signal& signal, Knobs knobs, RandomSource&) {
  // Equal steps: halfway from 1 to 0.25 the gain is 0.625, where a ratio would give 0.5.
  Reshape(signal, [&](float sample, float time) { return sample * knobs[0].At(time, Knob::Scale::linear); });
}

void Tremolo(Signal& signal, Knobs knobs, RandomSource&) {
  float phase = 0;
  Reshape(signal, [&](float sample, float time) {
    phase = Repeat(phase + knobs[0].At(time) / signal.rate, 1);
    // A depth of 0.4 swings the gain between 0.6 and 1, starting near the low end.
    return sample * (1 - Fixed(knobs, 1) * (1 + std::cos(2 * kPi * phase)) / 2);
  });
}

void Drive(Signal& signal, Knobs knobs, RandomSource&) {
  // Levelled first, so that the knob alone sets how hard the sound is driven.
  signal.Normalise(0);
  for (float& sample : signal.samples) sample = std::tanh(sample * Fixed(knobs, 0));
}

// Time and space.

void StartAt(Signal& signal, Knobs knobs, RandomSource&) {
  const Signal source = signal;
  std::ranges::fill(signal.samples, 0);
  signal.Add(source, 1, Fixed(knobs, 0));
}

void RepeatUnevenly(Signal& signal, Knobs knobs, RandomSource& random) {
  const Signal source = signal;
  float delay = 0;
  // The sound already there counts as the first, so 4 adds three copies.
  for (int i = 1; i < RoundToInt(Fixed(knobs, 0)); ++i) {
    delay += knobs[1].At(delay) * random.Float(0.88f, 1.12f);
    signal.Add(source, random.Float(0.65f, 1), delay);
  }
}

/// What comes back from a delay line that dulls the sound on each round.
Signal Echoes(const Signal& source, float delay, float feedback, float cutoff) {
  Signal returned{source.rate, std::vector<float>(source.samples.size())};
  // At least one sample, since a sample cannot return before it has been computed.
  const std::size_t lag = std::max<std::size_t>(1, source.IndexOf(delay));
  const float openness = 1 - std::exp(-2 * kPi * cutoff / source.rate);
  float dulled = 0;
  for (std::size_t i = lag; i < source.samples.size(); ++i) {
    // What has returned is fed in again, so each round is dulled once more and scaled by
    // `feedback`: 0.5, then 0.25, then 0.125.
    dulled += openness * (source.samples[i - lag] + returned.samples[i - lag] - dulled);
    returned.samples[i] = dulled * feedback;
  }
  return returned;
}

void Echo(Signal& signal, Knobs knobs, RandomSource&) {
  signal.Add(Echoes(signal, Fixed(knobs, 0), Fixed(knobs, 1), Fixed(knobs, 2, 1500)));
}

/// Reflections at random moments, which unlike a few delay lines leave no metallic ring.
void Reverb(Signal& signal, Knobs knobs, RandomSource& random) {
  constexpr int kReflections = 600;
  const float length = Fixed(knobs, 0);
  const Signal dry = Echoes(signal, 0.012f, 0.05f, Fixed(knobs, 2, 2500));
  Signal wet{signal.rate, std::vector<float>(signal.samples.size())};
  for (int i = 0; i < kReflections; ++i) {
    const float share = random.Float(0, 1);
    // `share` is how far into the reverb a reflection falls; at the end of its length it is 60
    // decibels down. Random signs keep the copies from piling up.
    wet.Add(dry, random.Float(-1, 1) * std::exp(-kNepersIn60Decibels * share), share * length);
  }
  // With both peaks at 1, the second knob is the level of the reverb against the sound itself.
  signal.Normalise(0);
  wet.Normalise(0);
  signal.Add(wet, Fixed(knobs, 1));
}

// The numbers bound how many knobs a stage takes. They must agree with its function, which reads
// the required ones by index without a check.
constexpr SoundStage kStages[] = {
    {"noise", 0, 0, Noise},
    {"sine", 1, 2, Oscillator<Sine>},
    {"saw", 1, 2, Oscillator<Saw>},
    {"square", 1, 2, Oscillator<Square>},
    {"click", 0, 0, Click},
    {"grains", 1, 2, Grains},
    {"low", 1, 2, Pass<Filter::low>},
    {"band", 1, 2, Pass<Filter::middle>},
    {"high", 1, 2, Pass<Filter::high>},
    {"formants", 1, 5, Formants},
    {"ring", 2, 9, Ring},
    {"decay", 1, 2, Decay},
    {"gain", 1, 1, Envelope},
    {"tremolo", 2, 2, Tremolo},
    {"drive", 1, 1, Drive},
    {"at", 1, 1, StartAt},
    {"repeat", 2, 2, RepeatUnevenly},
    {"echo", 2, 3, Echo},
    {"reverb", 2, 3, Reverb},
};

}  // namespace

// Brings the peak to the given level: 0 decibels make it 1, and -6 about 0.5. Silence stays as it
// is.
void Signal::Normalise(float decibels) {
  float peak = 0;
  for (const float sample : samples) peak = std::max(peak, std::abs(sample));
  if (peak == 0) return;
  const float gain = std::pow(10.0f, decibels / 20) / peak;
  // What is far too faint to hear becomes zero, as subnormal numbers are very slow.
  for (float& sample : samples) sample = std::abs(sample) < peak * 1e-9f ? 0 : sample * gain;
}

void Signal::Add(const Signal& other, float gain, float delay) {
  // Limiting the lag keeps the unsigned subtraction below from wrapping round. With 1000 samples
  // here and a lag of 900, a signal of 500 adds its first 100.
  const std::size_t lag = std::min(IndexOf(delay), samples.size());
  const std::size_t count = std::min(other.samples.size(), samples.size() - lag);
  for (std::size_t i = 0; i < count; ++i) samples[lag + i] += other.samples[i] * gain;
}

// Gives null for an unknown name; what it finds belongs to the table.
const SoundStage* SoundStage::Find(std::string_view name) {
  const SoundStage* found = std::ranges::find(kStages, name, &SoundStage::name);
  return found == std::end(kStages) ? nullptr : found;
}

}  // namespace df
