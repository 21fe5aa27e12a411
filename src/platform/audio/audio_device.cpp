/*
 * Wraps one OpenAL device and its context, with a fixed set of sources lent out as channels and a
 * cache of sample buffers by file. A channel goes from `Take` through `Set` and `Play`, or `Queue`
 * for streamed sound, to `Release`, which empties it for its next user. OpenAL acts on whichever
 * context is current, so methods that touch sources or buffers first switch to their own.
 */
#include "platform/audio/audio_device.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/audio/wave.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

namespace df {
namespace {

/// Within this many metres a sound spreads over both ears, so that it does not jump as it passes through the head.
constexpr float kSourceRadius = 0.7f;
constexpr float kLongestStreamLag = 0.5f;  // seconds

int SourceValue(ALuint source, ALenum what) {
  ALint value = 0;
  alGetSourcei(source, what, &value);
  return value;
}

ALuint MakeBuffer(std::span<const std::int16_t> samples, int channels, int rate) {
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
               static_cast<ALsizei>(samples.size_bytes()), rate);
  return buffer;
}

Wave ReadWave(const std::string& file) {
  const std::string bytes = Content::Read(file);
  try {
    return Wave::Decode(bytes);
  } catch (const DataError& error) {
    throw DataError(file + ": " + error.what());
  }
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::OpenSoundCard() { return Start(alcOpenDevice(nullptr), nullptr); }

std::unique_ptr<AudioDevice> AudioDevice::OpenLoopback(int rate) {
  // Pairs of attribute and value, ended by 0. Stereo floats match the `Vec2` frames that `Render`
  // passes as raw memory.
  const ALCint format[] = {
      ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, rate, 0};
  return Start(alcLoopbackOpenDeviceSOFT(nullptr), format);
}

// Takes ownership of `opened`, which may be null: it is closed here if no context can be made, and
// otherwise by the destructor. A null `loopbackFormat` means a sound card.
std::unique_ptr<AudioDevice> AudioDevice::Start(void* opened, const int* loopbackFormat) {
  auto* device = static_cast<ALCdevice*>(opened);
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, loopbackFormat);
  if (context) return std::unique_ptr<AudioDevice>(new AudioDevice(device, context, loopbackFormat != nullptr));
  alcCloseDevice(device);
  return nullptr;
}

AudioDevice::AudioDevice(void* device, void* context, bool loopback)
    : device(device), context(context), loopback(loopback), idle(kChannels) {
  MakeCurrent();
  alDistanceModel(AL_NONE);  // the roll-off is ours
  alGenSources(kChannels, idle.data());
  for (const Channel channel : idle) {
    alSourcei(channel, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(channel, AL_SOURCE_RADIUS, kSourceRadius);
  }
}

AudioDevice::~AudioDevice() {
  MakeCurrent();
  // `idle` holds only channels that were given back, so they must all be released before the
  // device goes. Sources go before buffers, because OpenAL refuses to delete a buffer still
  // attached to one.
  alDeleteSources(static_cast<ALsizei>(idle.size()), idle.data());
  for (const auto& [file, samples] : loaded) alDeleteBuffers(1, &samples.buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context));
  alcCloseDevice(static_cast<ALCdevice*>(device));
}

const AudioDevice::Samples& AudioDevice::Load(const std::string& file) {
  // The entry is made before the file is read, so after a failure it stays with length 0 and is
  // not tried or logged again. Map entries do not move, so the reference holds as long as the
  // device.
  const auto [entry, isNew] = loaded.try_emplace(file);
  if (!isNew) return entry->second;
  try {
    const Wave wave = ReadWave(file);
    MakeCurrent();
    entry->second = {MakeBuffer(wave.samples, wave.channels, wave.rate), wave.Length()};
  } catch (const DataError& error) {
    Log::Error("{}", error.what());
  }
  return entry->second;
}

std::optional<AudioDevice::Channel> AudioDevice::Take() {
  if (idle.empty()) return std::nullopt;
  const Channel channel = idle.back();
  idle.pop_back();
  return channel;
}

void AudioDevice::Release(Channel channel) {
  MakeCurrent();
  // Stopping comes first, because it makes all queued buffers count as processed. Streamed buffers
  // are then deleted, while those of clips stay in `loaded`.
  alSourceStop(channel);
  if (SourceValue(channel, AL_SOURCE_TYPE) == AL_STREAMING) DropPlayed(channel);
  // This also clears the source's type, so that the next user may either play a clip or queue a
  // stream.
  alSourcei(channel, AL_BUFFER, 0);
  idle.push_back(channel);
}

void AudioDevice::Set(Channel channel, const Settings& settings) {
  MakeCurrent();
  alSourcef(channel, AL_GAIN, settings.gain);
  alSourcef(channel, AL_PITCH, settings.pitch);
  alSourcei(channel, AL_LOOPING, settings.loop);
  alSource3f(channel, AL_POSITION, settings.offset.x, settings.offset.y, -settings.offset.z);  // right-handed there
}

void AudioDevice::Play(Channel channel, const Samples& samples, float fromSecond) {
  MakeCurrent();
  alSourcei(channel, AL_BUFFER, static_cast<ALint>(samples.buffer));
  alSourcef(channel, AL_SEC_OFFSET, fromSecond);
  alSourcePlay(channel);
}

void AudioDevice::Queue(Channel channel, std::span<const std::int16_t> samples, int rate) {
  const bool playing = IsPlaying(channel);
  DropPlayed(channel);
  // Counts each waiting buffer as being as long as the new one. With 480 samples at 24000 a second
  // the limit is 12000, so after 25 waiting buffers one more is taken, and after 26 it is dropped.
  const auto waiting = static_cast<float>(SourceValue(channel, AL_BUFFERS_QUEUED) * samples.size());
  if (waiting > kLongestStreamLag * static_cast<float>(rate)) return;
  const ALuint buffer = MakeBuffer(samples, 1, rate);
  alSourceQueueBuffers(channel, 1, &buffer);
  // A source that ran dry has stopped and must be started again, but playing one that still runs
  // would send it back to its start.
  if (!playing) alSourcePlay(channel);
}

bool AudioDevice::IsPlaying(Channel channel) {
  MakeCurrent();
  return SourceValue(channel, AL_SOURCE_STATE) == AL_PLAYING;
}

void AudioDevice::Render(std::span<Vec2> frames) {
  if (loopback) alcRenderSamplesSOFT(static_cast<ALCdevice*>(device), frames.data(), static_cast<int>(frames.size()));
}

void AudioDevice::MakeCurrent() const {
  if (alcGetCurrentContext() != context) alcMakeContextCurrent(static_cast<ALCcontext*>(context));
}

void AudioDevice::DropPlayed(Channel channel) {
  for (int played = SourceValue(channel, AL_BUFFERS_PROCESSED); played > 0; --played) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(channel, 1, &buffer);
    alDeleteBuffers(1, &buffer);
  }
}

}  // namespace df
