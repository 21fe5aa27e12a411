/*
 * Keeps a voice for each sound that a peer plays and decides which voices hold a device channel.
 * `Start` only records a voice; `Update`, run in the draw phase, announces new clips, measures all
 * voices, ends the finished ones and then shares out the channels. Streams do not wait for that
 * and take a channel at once.
 */
#include "platform/audio/mixer.h"

#include "platform/scene/frame_loop.h"

namespace df {
namespace {

constexpr float kSilentDecibels = -80;
constexpr float kInaudibleGain = 0.0005f;

/// The rest are kept for speech, which cannot wait for a channel.
constexpr std::size_t kClipChannels = AudioDevice::kChannels - 12;

PeerLocal<Mixer> mixer;

}  // namespace

Mixer& Mixer::Current() { return *mixer; }

Mixer::Mixer() {
  FrameLoop::On(Phase::draw).Add([this] { Update(); });
}

Mixer::~Mixer() {
  for (Voice& voice : voices) Silence(voice);
}

void Mixer::Use(std::unique_ptr<AudioDevice> opened) {
  // Voices hold channels and sample pointers of the old device, so all of them must end before it
  // is replaced.
  EndVoices([](const Voice&) { return true; });
  device = std::move(opened);
}

void Mixer::Start(AudioSource& source, Kind kind, const SoundClip& clip, float volume) {
  // Loaded even if the voice never gets a channel, because the length tells `Advance` when it is
  // over. Without a device there is none, and a voice that does not loop ends at the next update.
  voices.push_back({&source, kind, volume, device ? &device->Load(clip.File()) : nullptr});
  ++source.voiceCount;
  unannounced.emplace_back(source, clip);
}

void Mixer::Stream(AudioSource& source, std::span<const std::int16_t> samples, int rate) {
  if (!device || samples.empty()) return;
  auto voice = std::ranges::find_if(voices, [&](auto& it) { return it.source == &source && it.kind == Kind::stream; });
  if (voice == voices.end()) {
    const auto channel = device->Take();
    if (!channel) return;
    voice = voices.insert(voices.end(), {.source = &source, .kind = Kind::stream, .channel = channel});
    ++source.voiceCount;
    // The samples play before the next update, and without this the channel would keep the gain of
    // its last user.
    Measure(*voice);
    device->Set(*channel, voice->settings);
  }
  device->Queue(*voice->channel, samples, rate);
}

void Mixer::Stop(const AudioSource& source, std::optional<Kind> kind) {
  EndVoices([&](const Voice& voice) { return voice.source == &source && (!kind || voice.kind == kind); });
}

void Mixer::Update() {
  AnnounceStarts();
  for (Voice& voice : voices) Measure(voice);
  EndVoices([this](Voice& voice) { return !Advance(voice); });
  if (device) ShareChannels();
}

void Mixer::AnnounceStarts() {
  // The list is emptied before the handlers run, so a sound that one of them starts is announced
  // next frame and does not disturb this loop.
  for (const auto& [source, clip] : std::exchange(unannounced, {})) {
    if (source) started(*source, clip);
  }
}

void Mixer::Measure(Voice& voice) const {
  const AudioSource& source = *voice.source;
  Vec3 offset = source.Position();
  if (!listeners.empty()) offset = Inverse(listeners.back()->Rotation()) * (offset - listeners.back()->Position());
  const float level = busLevels[static_cast<int>(source.bus)];
  // A level of -20 gives 0.1.
  const float busGain = level <= kSilentDecibels ? 0 : std::pow(10.0f, level / 20);
  const float gain = voice.volume * source.volume * busGain * source.LoudnessAt(Length(offset));
  // A gain that is not a number would also upset the sort in `ShareChannels`.
  voice.settings = {.gain = std::isfinite(gain) ? gain : 0,
                    .pitch = source.pitch,
                    .offset = ClampLength(offset, 2) * source.spatialBlend,
                    .loop = voice.kind == Kind::main && source.loop};
}

/// Tells whether the voice goes on.
bool Mixer::Advance(Voice& voice) const {
  // A fresh voice stands still in its first update, so that it starts at its first sample and not
  // a frame late.
  if (!std::exchange(voice.fresh, false)) voice.time += Clock::Delta() * voice.settings.pitch;
  if (voice.channel) return device->IsPlaying(*voice.channel);
  return voice.settings.loop || (voice.samples && voice.time < voice.samples->length);
}

void Mixer::ShareChannels() {
  // This moves the voices themselves, so a voice's place in the vector is its rank below, and
  // clips may hold channels only in the first 36 places. A stable sort keeps equally loud voices
  // from swapping ranks each frame.
  std::ranges::stable_sort(voices, std::greater(), [](const Voice& voice) { return voice.settings.gain; });
  const auto deserves = [this](const Voice& voice) {
    if (voice.kind == Kind::stream) return true;
    const std::size_t rank = &voice - voices.data();
    return rank < kClipChannels && voice.settings.gain > kInaudibleGain && voice.samples->length > 0;
  };
  // Channels are given back before any is taken, or a loud newcomer might find none idle.
  for (Voice& voice : voices) {
    if (!deserves(voice)) Silence(voice);
  }
  for (Voice& voice : voices) {
    const bool starting = !voice.channel && deserves(voice);
    if (starting) voice.channel = device->Take();
    if (!voice.channel) continue;
    device->Set(*voice.channel, voice.settings);
    // A loop of 4 seconds whose time is 9 comes back at second 1.
    if (starting) device->Play(*voice.channel, *voice.samples, Repeat(voice.time, voice.samples->length));
  }
}

void Mixer::Silence(Voice& voice) const {
  if (const auto channel = std::exchange(voice.channel, std::nullopt)) device->Release(*channel);
}

void Mixer::EndVoices(const std::function<bool(Voice&)>& ended) {
  std::erase_if(voices, [&](Voice& voice) {
    if (!ended(voice)) return false;
    Silence(voice);
    --voice.source->voiceCount;
    return true;
  });
}

}  // namespace df
