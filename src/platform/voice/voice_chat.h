#pragma once

#include <map>

#include "platform/net/connection.h"
#include "platform/scene/component.h"
#include "platform/voice/jitter_buffer.h"
#include "platform/voice/speech_codec.h"

namespace df {

class AudioSource;

/// Proximity voice over the game's own connection. A client sends what its microphone hears unless it is muted, as it
/// is at first. The server passes that on to the players within "range" metres, who hear it from the speaker's place.
class VoiceChat final : public Component {
 public:
  static void Describe(Type<VoiceChat>& type) { type.Field("range", &VoiceChat::range); }

  /// Nothing is sent, relayed or played before this.
  void StartExternally();

  void ToggleMute();

 private:
  struct Packet {
    static void Describe(auto& type) {
      type.Field("speaker", &Packet::speaker);
      type.Field("number", &Packet::number);
      type.Field("speech", &Packet::speech);
    }

    int speaker = -1;  ///< the id of the player's object, which the server fills in
    std::uint32_t number = 0;
    Bytes speech;
  };

  struct Voice {
    JitterBuffer buffer;
    SpeechDecoder decoder;
    Ref<AudioSource> source;
  };

  void OnDisable() override;
  void Update() override;
  void Relay(Connection& from, Packet packet);
  void Receive(Connection& server, const Packet& packet);
  bool Play(int speaker, Voice& voice);

  float range = 30;

  bool muted = true;
  std::optional<SpeechEncoder> encoder;
  std::uint32_t packetsSent = 0;
  std::map<int, Voice> voices;
  std::map<int, double> spokenUntil;  // on the server, by client id: how far ahead of the clock each has sent
};

}  // namespace df
