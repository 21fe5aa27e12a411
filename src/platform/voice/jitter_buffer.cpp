#include "platform/voice/jitter_buffer.h"

#include "platform/voice/speech_codec.h"

namespace df {
namespace {

constexpr float kGatheringTime = 0.1f;

/// The sound device gets this much in advance, as frames of the game do not fall on frames of speech.
constexpr float kLead = 0.05f;

/// Beyond this many packets, a gap is skipped and a backlog dropped.
constexpr std::uint32_t kLongestRun = 25;

}  // namespace

void JitterBuffer::Add(std::uint32_t number, Bytes packet) {
  if (playing && number < next) return;
  waiting[number] = std::move(packet);
  if (waiting.size() > kLongestRun) waiting.erase(waiting.begin());
}

std::vector<Bytes> JitterBuffer::Advance(float seconds) {
  if (Idle()) return {};
  clock += seconds;
  if (!playing) {
    if (clock < kGatheringTime) return {};
    playing = true;
    next = waiting.begin()->first;
    clock = kLead;
  }
  std::vector<Bytes> due;
  for (; clock >= kSpeechFrameSeconds; clock -= kSpeechFrameSeconds, ++next) {
    if (waiting.empty()) {
      *this = {};
      break;
    }
    if (waiting.begin()->first - next > kLongestRun / 2) next = waiting.begin()->first;
    auto packet = waiting.extract(next);
    due.push_back(packet ? std::move(packet.mapped()) : Bytes());
  }
  return due;
}

}  // namespace df
