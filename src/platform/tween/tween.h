#pragma once

#include <functional>
#include <memory>

#include "platform/scene/component.h"
#include "platform/tween/ease.h"

namespace df {

/// A handle to a change that plays over game time. It starts by itself with the next frame, from the value it finds
/// then, and ends when its target is destroyed, but not when that is merely inactive. Dropping the handle leaves it
/// playing; an empty handle ignores everything.
///
///     Tweens::Sequence(*this).Append(Tweens::LocalMove(lid, open, 0.5f)).AppendInterval(2).SetLoops(Tween::kForever);
class Tween {
 public:
  static constexpr int kForever = -1;
  enum class Loop { restart, yoyo };
  struct State;

  Tween() = default;
  explicit Tween(std::weak_ptr<State> state) : state(std::move(state)) {}

  bool Playing() const;

  /// Stops it where it is, without its completion callback.
  void Kill() const;

  /// `Ease::outQuad` unless set.
  Tween SetEase(Ease ease) const;
  Tween SetLoops(int count, Loop loop = Loop::restart) const;
  Tween OnComplete(std::function<void()> callback) const;

  // For sequences, which take their steps over. Set a step up fully before adding it.

  Tween Append(const Tween& step) const;

  /// Plays `step` beside the one appended last.
  Tween Join(const Tween& step) const;
  Tween AppendInterval(float seconds) const;
  Tween AppendCallback(std::function<void()> callback) const;

 private:
  std::weak_ptr<State> state;
};

namespace Tweens {

/// Calls `apply` with the eased share of the way, from 0 to 1.
Tween Run(const Referable& target, float seconds, std::function<void(float)> apply);

/// Takes whatever `get()` gives at the start to `end`, through `set(value)`.
template <class T, class Get, class Set>
Tween To(const Referable& target, Get get, Set set, T end, float seconds) {
  return Run(target, seconds, [=, start = std::optional<T>()](float share) mutable {
    if (!start) start = get();
    set(share == 1 ? end : *start + (end - *start) * share);
  });
}

/// The same for a property of the target: `Tweens::To(group, &Group::Alpha, &Group::SetAlpha, 0.f, 2)`.
template <class Target, class Class, class T>
Tween To(Target& target, T (Class::*get)() const, void (Class::*set)(T), std::type_identity_t<T> end, float seconds) {
  return To(
      target, [&target, get] { return (target.*get)(); }, [&target, set](T value) { (target.*set)(value); }, end,
      seconds);
}

Tween Sequence(const Referable& owner);

Tween Move(Object& object, Vec3 position, float seconds);
Tween LocalMove(Object& object, Vec3 position, float seconds);
Tween Rotate(Object& object, Quat rotation, float seconds);
Tween Scale(Object& object, Vec3 scale, float seconds);

/// Springs out by `punch` and swings back to rest, `vibrato` times a second; `elasticity` (0 to 1) is how far it swings
/// to the other side.
Tween PunchPosition(Object& object, Vec3 punch, float seconds, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Object& object, Vec3 punch, float seconds, int vibrato = 10, float elasticity = 1);

/// Kills every tween of that target and every sequence that it owns.
void Kill(const Referable& target);

}  // namespace Tweens
}  // namespace df
