/*
 * Plays timed changes, and sequences of them, from the player's list. `Tweens::Run` puts a state
 * in that list, which keeps it alive; handles hold only weak pointers and do nothing once it is
 * dropped. In each update `Advance` adds the frame's time and calls `Seek`, which settles the
 * loops and lets `Show` apply the eased share and seek the steps. A step taken over by a sequence
 * leaves the list and gets its time from there.
 */
#include "platform/tween/tween.h"

#include "platform/scene/frame_loop.h"

namespace df {

struct Tween::State {
  struct Step {
    float start;
    std::shared_ptr<State> tween;
  };

  bool Alive() const { return !ended && target; }
  // An endless step has infinite length, so whatever is appended after it never begins.
  float Length() const { return loops == kForever ? INFINITY : delay + duration * static_cast<float>(loops); }

  /// Shows the moment `time` after the start, having first finished the loops that end before it.
  void Seek(float time) {
    time -= delay;
    // Every finished loop is shown at its end, so a long frame skips no end value: with a duration
    // of 1, three loops and a time of 2.3, this shows 1, 1 and then 0.3.
    while (Alive() && time >= 0) {
      const float within = time - duration * static_cast<float>(loopsDone);
      const bool finishes = within >= duration - 1e-5f;
      Show(finishes ? duration : within);
      if (!finishes || !Alive()) return;
      if (++loopsDone == loops) return Complete();
      for (const Step& step : steps) step.tween->Rewind();
      // Without a length the next loop would finish at once too, and an endless one would never
      // leave this call.
      if (duration <= 0) return;
    }
  }

  void Show(float time) {
    if (apply) {
      const float share = time < duration ? time / duration : 1;
      const float forward = loop == Loop::yoyo && loopsDone % 2 ? 1 - share : share;
      // Exactly 1 is passed on, since `Tweens::To` sets its end value only on equality and the
      // easing formulas may round.
      apply(forward == 1 ? 1 : Eased(ease, forward));
    }
    for (std::size_t i = 0; i < steps.size() && Alive(); ++i) steps[i].tween->Seek(time - steps[i].start);
  }

  void Complete() {
    ended = true;
    if (onComplete) onComplete();
  }

  void Rewind() {
    ended = false;
    loopsDone = 0;
    for (const Step& step : steps) step.tween->Rewind();
  }

  void Adopt(const std::shared_ptr<State>& step, float start) {
    step->adopted = true;
    steps.push_back({start, step});
    // A joined step lengthens the sequence only if it ends later. Its length is read here, so
    // later changes to its loops are not counted.
    duration = std::max(duration, start + step->Length());
  }

  Ref<const Referable> target;
  std::function<void(float)> apply;
  std::function<void()> onComplete;
  std::vector<Step> steps;
  float duration = 0;
  float delay = 0;
  float elapsed = 0;
  Ease ease = Ease::outQuad;
  Loop loop = Loop::restart;
  int loops = 1;
  int loopsDone = 0;
  bool ended = false;
  bool adopted = false;
};

namespace {

struct Player : Referable {
  Player() { FrameLoop::On(Phase::update).Add(this, &Player::Advance); }

  void Advance() {
    // The count is taken first, so tweens that callbacks start wait for the next frame. Nothing is
    // erased until the walk is over, which keeps the indices valid.
    for (std::size_t i = 0, count = playing.size(); i < count; ++i) {
      Tween::State& tween = *playing[i];
      if (tween.adopted) continue;
      try {
        tween.Seek(tween.elapsed += Clock::Delta());
      } catch (const std::exception& error) {
        tween.ended = true;
        Log::Exception(error);
      }
    }
    std::erase_if(playing, [](const auto& tween) { return tween->adopted || !tween->Alive(); });
  }

  std::vector<std::shared_ptr<Tween::State>> playing;
};

PeerLocal<Player> player;

Tween Turn(Object& object, Quat (Object::*get)() const, void (Object::*set)(Quat), Quat end, float seconds) {
  return Tweens::Run(object, seconds, [=, &object, start = std::optional<Quat>()](float share) mutable {
    if (!start) start = (object.*get)();
    (object.*set)(Slerp(*start, end, share));
  });
}

Tween Punch(Object& object, Vec3 (Object::*get)() const, void (Object::*set)(Vec3), Vec3 punch, float seconds,
            int vibrato, float elasticity) {
  const float swings = std::max(1.f, std::floor(static_cast<float>(vibrato) * seconds));
  const auto swing = [=, &object, rest = std::optional<Vec3>()](float share) mutable {
    if (!rest) rest = (object.*get)();
    // Each half wave takes 1 / `swings` of the time while its size fades to zero. The divisor
    // brings the first peak to about 1: with 4 swings it lies near share 0.125, where 0.875 /
    // 0.875 is 1.
    const float reach = std::sin(share * swings * kPi) * (1 - share) / (1 - 0.5f / swings);
    (object.*set)(*rest + punch * (reach < 0 ? reach * elasticity : reach));
  };
  return Tweens::Run(object, seconds, swing).SetEase(Ease::linear);
}

}  // namespace

bool Tween::Playing() const {
  const auto tween = state.lock();
  return tween && tween->Alive();
}

void Tween::Kill() const {
  if (const auto tween = state.lock()) tween->ended = true;
}

Tween Tween::SetEase(Ease ease) const {
  if (const auto tween = state.lock()) tween->ease = ease;
  return *this;
}

Tween Tween::SetLoops(int count, Loop loop) const {
  if (const auto tween = state.lock()) {
    tween->loops = count < 0 ? kForever : std::max(count, 1);
    tween->loop = loop;
  }
  return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
  if (const auto tween = state.lock()) tween->onComplete = std::move(callback);
  return *this;
}

Tween Tween::Append(const Tween& step) const {
  const auto sequence = state.lock(), added = step.state.lock();
  if (sequence && added) sequence->Adopt(added, sequence->duration);
  return *this;
}

Tween Tween::Join(const Tween& step) const {
  const auto sequence = state.lock(), added = step.state.lock();
  if (sequence && added) sequence->Adopt(added, sequence->steps.empty() ? 0 : sequence->steps.back().start);
  return *this;
}

Tween Tween::AppendInterval(float seconds) const {
  return Playing() ? Append(Tweens::Run(*state.lock()->target, seconds, {})) : *this;
}

Tween Tween::AppendCallback(std::function<void()> callback) const {
  // A sequence of no length completes as soon as its start is reached, which makes it a callback
  // at that moment.
  return Playing() ? Append(Tweens::Sequence(*state.lock()->target).OnComplete(std::move(callback))) : *this;
}

Tween Tweens::Run(const Referable& target, float seconds, std::function<void(float)> apply) {
  const auto tween = std::make_shared<Tween::State>();
  tween->target = target;
  tween->duration = std::max(seconds, 0.f);
  tween->apply = std::move(apply);
  player->playing.push_back(tween);
  return Tween(tween);
}

// Add a step before the next update, as an empty sequence completes in its first one unless it
// loops.
Tween Tweens::Sequence(const Referable& owner) { return Run(owner, 0, {}); }

Tween Tweens::Move(Object& object, Vec3 position, float seconds) {
  return To(object, &Object::Position, &Object::SetPosition, position, seconds);
}

Tween Tweens::LocalMove(Object& object, Vec3 position, float seconds) {
  return To(object, &Object::LocalPosition, &Object::SetLocalPosition, position, seconds);
}

Tween Tweens::Rotate(Object& object, Quat rotation, float seconds) {
  return Turn(object, &Object::Rotation, &Object::SetRotation, rotation, seconds);
}

Tween Tweens::Scale(Object& object, Vec3 scale, float seconds) {
  return To(object, &Object::LocalScale, &Object::SetLocalScale, scale, seconds);
}

Tween Tweens::PunchPosition(Object& object, Vec3 punch, float seconds, int vibrato, float elasticity) {
  return Punch(object, &Object::LocalPosition, &Object::SetLocalPosition, punch, seconds, vibrato, elasticity);
}

Tween Tweens::PunchScale(Object& object, Vec3 punch, float seconds, int vibrato, float elasticity) {
  return Punch(object, &Object::LocalScale, &Object::SetLocalScale, punch, seconds, vibrato, elasticity);
}

void Tweens::Kill(const Referable& target) {
  for (const auto& tween : player->playing) {
    // Marked only, not erased, so that a callback may call this while `Advance` walks the list.
    if (tween->target == &target) tween->ended = true;
  }
}

}  // namespace df
