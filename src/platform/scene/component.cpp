/*
 * Takes a component through waking, running and ending, and holds its timed work. `Wake` and
 * `SyncRunning` work from a few flags and the object's active state: whatever changes one of them
 * calls `SyncRunning`, which settles `running` and raises the matching hook. Routines and named
 * calls live in `Timers`, made on first use. The registry at the end finds a class by its name in
 * data or by a live component's type.
 */
#include "platform/scene/component.h"

#include <typeindex>
#include <unordered_map>

#include "platform/scene/world.h"

namespace df {

struct Component::Timers {
  struct NamedCall {
    std::string name;
    RoutineHandle handle;
  };

  void StartCall(std::string_view name, Routine routine) {
    // Calls that have ended are dropped only here, so the list may hold finished entries in the
    // meantime and readers must ask the handle whether it runs.
    std::erase_if(named, [](const NamedCall& call) { return !call.handle.Running(); });
    named.push_back({std::string(name), calls.Start(std::move(routine))});
  }

  RoutineGroup routines;
  RoutineGroup lasting;
  RoutineGroup calls;
  std::vector<NamedCall> named;
};

namespace {

struct Registry {
  // The keys do not own their text, so a registered name must last as long as the program, as the
  // macro's literal does.
  std::unordered_map<std::string_view, ComponentType> byName;
  // Points into `byName`, whose entries stay where they are when the map grows.
  std::unordered_map<std::type_index, const ComponentType*> byId;
};

// Built on first use, because classes register from the static initialisers of other source files,
// which run in no fixed order.
Registry& Types() {
  static Registry registry;
  return registry;
}

Routine CallOnce(float seconds, std::function<void()> call) {
  co_await Seconds(seconds);
  call();
}

/// Counts from the time that was due, so that the calls do not drift.
Routine CallRepeatedly(float firstAfter, float period, std::function<void()> call) {
  // With a period of 1, a call due at 10 but made at 10.02 is next due at 11. If it was made only
  // at 13, the next is due at 13 and the missed ones are not made up.
  for (double due = Clock::Now() + firstAfter;; due = std::max(due + period, Clock::Now())) {
    co_await Seconds(due - Clock::Now());
    Guarded(call);
  }
}

}  // namespace

Component::Component() = default;
Component::~Component() = default;

void Component::SetEnabled(bool on) {
  enabled = on;
  SyncRunning();
}

void Component::Destroy() { World::Current().DestroyLater(*this); }
void Component::DestroyNow() { World::Current().DestroyNow(*this); }

RoutineHandle Component::StartRoutine(Routine routine) {
  return object->Active() && !dying ? GetTimers().routines.Start(std::move(routine)) : RoutineHandle();
}

RoutineHandle Component::StartLastingRoutine(Routine routine) {
  return dying ? RoutineHandle() : GetTimers().lasting.Start(std::move(routine));
}

void Component::StopRoutines() {
  if (timers) timers->routines.StopAll();
}

void Component::CallAfter(std::string_view name, float seconds, std::function<void()> call) {
  if (object->Active() && !dying) GetTimers().StartCall(name, CallOnce(seconds, std::move(call)));
}

void Component::CallEvery(std::string_view name, float firstAfter, float period, std::function<void()> call) {
  if (object->Active() && !dying) GetTimers().StartCall(name, CallRepeatedly(firstAfter, period, std::move(call)));
}

void Component::CancelCall(std::string_view name) {
  if (!timers) return;
  for (const Timers::NamedCall& call : timers->named) {
    if (call.name == name) call.handle.Stop();
  }
}

void Component::CancelCalls() {
  if (timers) timers->calls.StopAll();
}

bool Component::IsCallPending(std::string_view name) const {
  return timers &&
         std::ranges::any_of(timers->named, [name](auto& call) { return call.name == name && call.handle.Running(); });
}

bool Component::CallOperation(std::string_view name, const Argument& argument) {
  const ComponentType* type = ComponentType::Of(*this);
  const TypeInfo::OperationInfo* operation = type ? type->describe().FindOperation(name) : nullptr;
  // The cast gives the address of the whole object, which may differ from that of its `Component`
  // part. An operation that fails still counts as found.
  if (operation) Guarded([&] { operation->call(dynamic_cast<void*>(this), argument); });
  return operation != nullptr;
}

void Component::WatchPose() {
  if (!std::exchange(watchesPose, true)) object->ListWatchers();
}

void Component::FixedUpdate() { World::Current().StopTicking(*this, kFixedUpdate); }
void Component::Update() { World::Current().StopTicking(*this, kUpdate); }
void Component::LateUpdate() { World::Current().StopTicking(*this, kLateUpdate); }

void Component::Wake() {
  if (woken || dying || !object->Active()) return;
  // Set before the hook, so that a hook which activates objects cannot wake this component twice.
  woken = true;
  Guarded([this] { OnWake(); });
}

void Component::SyncRunning() {
  const bool shouldRun = enabled && woken && !dying && object->Active();
  if (running != shouldRun) {
    // Changed before the hooks, so that a hook that switches the component again compares with the
    // new state.
    running = shouldRun;
    if (watchesPose) object->ListWatchers();
    World::Current().RunningChanged(*this);
    Guarded([this] { running ? OnEnable() : OnDisable(); });
  }
  // Outside the branch above, since a component that was already disabled does not change state
  // when its object is deactivated, yet its timers must end.
  if (!object->Active() || dying) EndTimers();
}

void Component::EndTimers() {
  StopRoutines();
  CancelCalls();
  if (timers && dying) timers->lasting.StopAll();
}

Component::Timers& Component::GetTimers() {
  if (!timers) timers = std::make_unique<Timers>();
  return *timers;
}

void ComponentType::Register(const ComponentType& type) {
  const auto [entry, isNew] = Types().byName.emplace(type.name, type);
  if (!isNew) throw std::logic_error(fmt::format("Two classes of component are called {}", type.name));
  Types().byId[*type.id] = &entry->second;
}

const ComponentType* ComponentType::Find(std::string_view name) {
  const auto found = Types().byName.find(name);
  return found == Types().byName.end() ? nullptr : &found->second;
}

const ComponentType* ComponentType::Of(const Component& component) {
  // Looks up the exact class, so an unregistered subclass of a registered one gives null.
  const auto found = Types().byId.find(typeid(component));
  return found == Types().byId.end() ? nullptr : found->second;
}

}  // namespace df
