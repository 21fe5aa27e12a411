/*
 * Gathers speech samples for a peer in one queue, fed by the capture device, if one is open, and
 * by Speak, and hands them out in whole frames. AllowDevice has to come before the SetListening
 * call that is to open the device. Speak adds samples only while listening is on, and Read passes
 * the device's sound through it too.
 */
#include "platform/voice/microphone.h"

#include <SDL.h>

#include <deque>

#include "platform/core/log.h"
#include "platform/core/peer.h"

namespace df {
namespace {

struct MicrophoneState {
  ~MicrophoneState() {
    if (device != 0) SDL_CloseAudioDevice(device);
  }

  void Open() {
    const SDL_AudioSpec wanted{.freq = kSpeechRate, .format = AUDIO_S16SYS, .channels = 1, .samples = 256};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device = SDL_OpenAudioDevice(nullptr, SDL_TRUE, &wanted, nullptr, 0);
    if (device == 0) Log::Warning("There is no microphone: {}", SDL_GetError());
  }

  std::deque<std::int16_t> heard;
  SDL_AudioDeviceID device = 0;
  bool mayOpen = false;
  bool listening = false;
};

PeerLocal<MicrophoneState> state;

}  // namespace

void Microphone::AllowDevice() { state->mayOpen = true; }

void Microphone::SetListening(bool on) {
  state->listening = on;
  state->heard.clear();
  // The exchange uses the permission up, so a device that failed to open is not tried again at the
  // next unmute.
  if (on && std::exchange(state->mayOpen, false)) state->Open();
  if (state->device == 0) return;
  SDL_ClearQueuedAudio(state->device);
  SDL_PauseAudioDevice(state->device, !on);
}

std::optional<SpeechFrame> Microphone::Read() {
  SpeechFrame frame{};
  if (state->device != 0)
    Speak(std::span(frame).first(SDL_DequeueAudio(state->device, frame.data(), sizeof frame) / sizeof frame[0]));
  auto& heard = state->heard;
  // Less than a frame, 320 samples, stays queued for a later call.
  if (heard.size() < frame.size()) return std::nullopt;
  std::copy_n(heard.begin(), frame.size(), frame.begin());
  heard.erase(heard.begin(), heard.begin() + frame.size());
  return frame;
}

void Microphone::Speak(std::span<const std::int16_t> samples) {
  if (state->listening) state->heard.insert(state->heard.end(), samples.begin(), samples.end());
}

}  // namespace df
