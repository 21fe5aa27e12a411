/*
 * Plays catalogue sounds for callers that have no source of their own, from a pool kept for each
 * peer. `Start` borrows a source, sets it up from the catalogue and plays it; `Tend` takes it back
 * in a late update once it has no voices left.
 */
#include "platform/audio/sound_library.h"

#include "platform/core/random.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

class Pool {
 public:
  Pool() {
    FrameLoop::On(Phase::lateUpdate).Add([this] { Tend(); });
  }

  AudioSource& Take(const Object* followed) {
    // Sources that have been destroyed meanwhile read as null and are dropped, so the one taken
    // below is alive.
    std::erase(idle, nullptr);
    if (idle.empty()) {
      Object& object = Object::Create("Library Sound");
      object.Persist();
      idle.emplace_back(object.Add<AudioSource>());
    }
    AudioSource& source = *idle.back();
    idle.pop_back();
    // The last borrower held a reference and may have changed the volume or the distances, so the
    // described fields go back to their defaults.
    TypeOf<AudioSource>().Copy(&defaults, &source, {});
    busy.push_back({source, followed});
    return source;
  }

  void StopAll() {
    // Stopped sources stay in `busy` until `Tend` next runs and collects them.
    for (const Loan& loan : busy) {
      if (loan.source) loan.source->Stop();
    }
  }

 private:
  struct Loan {
    Ref<AudioSource> source;
    Ref<const Object> followed;
  };

  void Tend() {
    std::erase_if(busy, [this](const Loan& loan) {
      if (!loan.source) return true;
      // Once the followed object is no longer in the same use, the sound plays on where it last
      // was.
      if (loan.followed.SameUse()) loan.source->GetObject().SetPosition(loan.followed->Position());
      if (loan.source->IsPlaying()) return false;
      loan.source->GetObject().MarkReused();
      idle.push_back(loan.source);
      return true;
    });
  }

  const AudioSource defaults;
  std::vector<Loan> busy;
  std::vector<Ref<AudioSource>> idle;
};

PeerLocal<Pool> pool;

Ref<AudioSource> Start(const LibrarySound& sound, std::optional<Vec3> position, const Object* followed) {
  const SoundInfo* info = sound ? SoundInfo::Find(sound) : nullptr;
  if (!info) return nullptr;
  AudioSource& source = pool->Take(followed);
  source.GetObject().SetPosition(position.value_or(Vec3()));
  source.spatialBlend = position ? 1 : 0;
  // The upper bound is exclusive: 3 variants draw from 1 to 3.
  source.clip = {sound, RandomInt(1, info->variants + 1)};
  // A spread of 0.1 gives a pitch between 0.9 and 1.1.
  source.pitch = 1 + RandomFloat(-info->pitchSpread, info->pitchSpread);
  source.loop = info->loop;
  source.bus = info->bus;
  source.Play();
  return source;
}

}  // namespace

Ref<AudioSource> SoundLibrary::Play(const LibrarySound& sound) { return Start(sound, std::nullopt, nullptr); }

Ref<AudioSource> SoundLibrary::PlayAt(const LibrarySound& sound, Vec3 position) {
  return Start(sound, position, nullptr);
}

Ref<AudioSource> SoundLibrary::PlayFollowing(const LibrarySound& sound, const Object& object) {
  return Start(sound, object.Position(), &object);
}

void SoundLibrary::StopAll() { pool->StopAll(); }

}  // namespace df
