/*
 * Carries speech from a player's microphone to the players near by. On a client, Update encodes
 * frames and broadcasts them unreliably. The server's Relay limits the rate, stamps the speaker
 * and forwards to the clients in range. There Receive files packets in that speaker's jitter
 * buffer, and Play decodes what is due into an audio source at the speaker's head.
 */
#include "platform/voice/voice_chat.h"

#include "platform/audio/audio_source.h"
#include "platform/net/network.h"
#include "platform/voice/microphone.h"

namespace df {
namespace {

constexpr float kMouthHeight = 1.6f;
constexpr float kFullVoiceWithin = 4;

/// Nobody speaks faster than time passes, so what is further ahead than this is a flood.
constexpr double kMostSecondsAhead = 1;

}  // namespace

REGISTER_COMPONENT(VoiceChat);

void VoiceChat::StartExternally() {
  Network::Server().OnBroadcast<Packet>(this, std::bind_front(&VoiceChat::Relay, this));
  Network::Client().OnBroadcast<Packet>(this, std::bind_front(&VoiceChat::Receive, this));
  Network::Server().destroyingClientObjects.Add(this, [this](Connection& gone) { spokenUntil.erase(gone.ClientId()); });
}

void VoiceChat::ToggleMute() {
  muted = !muted;
  Microphone::SetListening(!muted);
  // Made at the first unmute and then kept. Update reads the microphone only while unmuted, so it
  // finds an encoder whenever it has a frame.
  if (!encoder) encoder.emplace();
}

void VoiceChat::OnDisable() {
  if (!muted) ToggleMute();
}

void VoiceChat::Update() {
  while (const std::optional<SpeechFrame> frame = muted ? std::nullopt : Microphone::Read()) {
    Network::Client().Broadcast(Packet{.number = packetsSent++, .speech = encoder->Encode(*frame)},
                                Channel::unreliable);
  }
  for (auto voice = voices.begin(); voice != voices.end();) {
    voice = Play(voice->first, voice->second) ? std::next(voice) : voices.erase(voice);
  }
}

void VoiceChat::Relay(Connection& from, Packet packet) {
  const Ref<NetworkObject> speaker = from.FirstObject();
  double& until = spokenUntil[from.ClientId()];
  if (!speaker || packet.speech.size() > kLargestSpeechPacket || until > Clock::Now() + kMostSecondsAhead) return;
  // Starting from the later of the mark and the present, silence saves up no credit. A burst moves
  // the mark 0.02 s per packet, so about fifty pass at once before the rest are dropped.
  until = std::max(until, Clock::Now()) + kSpeechFrameSeconds;
  // Whatever id the client wrote is replaced, so a packet is heard from its real sender.
  packet.speaker = speaker->ObjectId();
  for (const Ref<Connection>& client : Network::Server().Clients()) {
    const Ref<NetworkObject> listener = client->FirstObject();
    if (!listener || listener == speaker || Distance(listener->Position(), speaker->Position()) > range) continue;
    Network::Server().Broadcast(*client, packet, Channel::unreliable);
  }
}

void VoiceChat::Receive(Connection&, const Packet& packet) {
  if (NetworkObject::Find(packet.speaker)) voices[packet.speaker].buffer.Add(packet.number, packet.speech);
}

// Tells whether the speaker is still there.
bool VoiceChat::Play(int speaker, Voice& voice) {
  const Ref<NetworkObject> player = NetworkObject::Find(speaker);
  if (!player) {
    if (voice.source) voice.source->GetObject().Destroy();
    return false;
  }
  if (!voice.source) {
    voice.source = Object::Create("Voice", &GetObject()).Add<AudioSource>();
    voice.source->bus = AudioBus::voice;
    voice.source->minDistance = kFullVoiceWithin;
    voice.source->maxDistance = range;
  }
  voice.source->GetObject().SetPosition(player->Position() + kMouthHeight * kUp);
  for (const Bytes& packet : voice.buffer.Advance(Clock::Delta()))
    voice.source->Stream(voice.decoder.Decode(packet), kSpeechRate);
  return true;
}

}  // namespace df
