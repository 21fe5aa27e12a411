#pragma once

#include <memory>
#include <string_view>

#include "platform/core/clock.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/peer.h"
#include "platform/core/routine.h"
#include "platform/core/type.h"
#include "platform/scene/object.h"

namespace df {

/// A piece of state and behaviour on an object. A subclass overrides the hooks it needs, lists its data fields in
/// `static void Describe(Type<Self>&)`, and names itself to data with `REGISTER_COMPONENT` in its source file.
///
/// Its life: `OnWake` once, when its object is first active (enabled or not); `OnEnable`; `OnStart` once, later, after
/// every pending wake; the per-frame hooks; `OnDisable`; and `OnDestroy` if it ever woke. An error in a hook is logged
/// and ends only that call.
class Component : public Referable {
 public:
  Component();
  ~Component() override;

  Object& GetObject() const { return *object; }
  Vec3 Position() const { return object->Position(); }
  Quat Rotation() const { return object->Rotation(); }

  /// A component of the same object.
  template <class T>
  Ref<T> Get() const {
    return object->Get<T>();
  }

  /// Its own switch ("enabled" in data), and whether that is on and the object active.
  bool Enabled() const { return enabled; }
  bool Running() const { return running; }
  void SetEnabled(bool on);

  /// Removes this component alone, at the end of the frame.
  void Destroy();
  void DestroyNow();

  /// Runs the routine at once up to its first wait. It ends when the object is deactivated or the component destroyed,
  /// but not when the component is merely disabled. On an inactive object it does not start.
  RoutineHandle StartRoutine(Routine routine);

  /// The same, but it survives deactivation and pooling.
  RoutineHandle StartLastingRoutine(Routine routine);

  /// Stops those started with `StartRoutine`.
  void StopRoutines();

  /// Delayed and repeating calls. They end as routines do, or when cancelled by name; several may share a name.
  void CallAfter(std::string_view name, float seconds, std::function<void()> call);
  void CallEvery(std::string_view name, float firstAfter, float period, std::function<void()> call);
  void CancelCall(std::string_view name);
  void CancelCalls();
  bool IsCallPending(std::string_view name) const;

  template <class Self>
  void CallAfter(std::string_view name, float seconds, void (Self::*method)()) {
    CallAfter(name, seconds, [this, method] { (static_cast<Self*>(this)->*method)(); });
  }

  template <class Self>
  void CallEvery(std::string_view name, float firstAfter, float period, void (Self::*method)()) {
    CallEvery(name, firstAfter, period, [this, method] { (static_cast<Self*>(this)->*method)(); });
  }

  /// Calls an operation listed in `Describe`; false when there is none of that name.
  bool CallOperation(std::string_view name, const Argument& argument = {});

 protected:
  virtual void OnWake() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Changes to the object, reported only while the component is running.

  virtual void OnLayerChanged() {}

  /// The object or one of its ancestors got another parent.
  virtual void OnAncestryChanged() {}

  /// A child came, went, changed places or was switched on or off.
  virtual void OnChildrenChanged() {}

  /// After `WatchPose`: the world pose differs from what was last read. It is not reported again until someone has
  /// read it, and must only take a note, not read or change the scene.
  virtual void OnPoseChanged() {}
  void WatchPose();

 private:
  friend class Object;
  friend class ObjectBuilder;
  friend class World;

  enum Tick { kFixedUpdate, kUpdate, kLateUpdate, kTickCount };
  struct Timers;

  // The per-frame hooks. These defaults take the component off their list, so that it is never visited again.
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();

  void Wake();
  void SyncRunning();
  void EndTimers();
  Timers& GetTimers();

  Object* object = nullptr;
  std::unique_ptr<Timers> timers;
  std::array<int, kTickCount> tickSlots{-1, -1, -1};
  std::array<bool, kTickCount> wantsTick{true, true, true};
  bool enabled = true;
  bool running = false;
  bool woken = false;
  bool started = false;
  bool dying = false;
  bool watchesPose = false;
};

/// A class of component as data knows it.
struct ComponentType {
  std::string_view name;
  const std::type_info* id;
  std::unique_ptr<Component> (*create)();
  const TypeInfo& (*describe)();

  template <class T>
  static bool Register(std::string_view name) {
    Register({name, &typeid(T), []() -> std::unique_ptr<Component> { return std::make_unique<T>(); }, &TypeOf<T>});
    return true;
  }

  static const ComponentType* Find(std::string_view name);
  static const ComponentType* Of(const Component& component);

 private:
  static void Register(const ComponentType& type);
};

#define REGISTER_COMPONENT(Class) \
  [[maybe_unused]] static const bool kRegistered##Class = ::df::ComponentType::Register<Class>(#Class)

}  // namespace df
