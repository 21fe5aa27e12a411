#pragma once

#include <optional>
#include <span>

#include "platform/voice/speech_codec.h"

/// The current peer's microphone. Without one, it hears only what `Speak` gives it.
namespace df::Microphone {

/// Lets it use the machine's own. The device is opened when it first has to listen.
void AllowDevice();

/// Whatever it heard before is forgotten.
void SetListening(bool on);
std::optional<SpeechFrame> Read();

/// Sound at `kSpeechRate`, as if the microphone had picked it up.
void Speak(std::span<const std::int16_t> samples);

}  // namespace df::Microphone
