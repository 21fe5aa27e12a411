/*
 * Looks for ground under random candidates and moves one existing object there, over and over on a
 * timer that the server alone starts. The position found is sent to the observers and also applied
 * on the server. `RepeatAS` is a separate timer for a sound.
 */
#include "game/world/events/santa_event.h"

#include "game/session/chat_manager.h"
#include "game/world/enemies/enemies_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"

namespace df {
namespace {

constexpr int kMostDraws = 10;
constexpr float kFirstSoundAfter = 5;

}  // namespace

REGISTER_COMPONENT(SantaEvent);
REGISTER_COMPONENT(RepeatAS);

void SantaEvent::Describe(Type<SantaEvent>& type) {
  type.Field("enableEvent", &SantaEvent::enableEvent);
  type.Field("firstCallAfter", &SantaEvent::firstCallAfter);
  type.Field("repeatTime", &SantaEvent::repeatTime);
  type.Field("main", &SantaEvent::main);
  type.Field("customPoints", &SantaEvent::customPoints);
  type.Field("points", &SantaEvent::points);
}

void SantaEvent::OnStart() {
  if (IsServer() && enableEvent) CallEvery("ServerRunEvent", firstCallAfter, repeatTime, &SantaEvent::ServerRunEvent);
}

Vec3 SantaEvent::DrawCandidate() const {
  if (customPoints) return RandomElement(points)->Position();
  // Taking off 0.5 centres the draw on this object: with a scale of 200 along x, draws of 0 and 1
  // land 100 to either side of it.
  return GetObject().ToWorld(Vec3{RandomFloat(0, 1), RandomFloat(0, 1), RandomFloat(0, 1)} - 0.5f);
}

void SantaEvent::ServerRunEvent() {
  if (!RequireServer()) return;
  for (int draw = 0; draw < kMostDraws; ++draw) {
    const Vec3 ground = EnemiesManager::DetectGround(DrawCandidate());
    // A zero vector means no ground there, so another candidate is drawn. After ten misses nothing
    // moves and nothing is announced until the next repeat.
    if (ground == Vec3()) continue;
    ChatManager::_instance->RpcServerMessege("World/SantaFell");
    RpcRunEvent(ground);
    return RunEvent(ground);
  }
}

void RepeatAS::OnWake() {
  CallEvery("Repeat", kFirstSoundAfter, repeatTime, [AS = Get<AudioSource>()] { AS->Play(); });
}

}  // namespace df
