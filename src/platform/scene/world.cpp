/*
 * Owns a peer's scenes, starts and ticks their components, and takes objects apart. A component
 * that begins running waits in `awaitingStart` until its scene is loaded, is started before a
 * tick, and then sits in one list per tick it wants. Destruction keeps an order: mark as dying,
 * run the last hooks, expire the handles, and move the memory to `remains`, which `DestroyDoomed`
 * frees. Hooks may create, stop or destroy things, so the pending lists are swapped out before
 * they are walked and handles are tested again after hooks.
 */
#include "platform/scene/world.h"

namespace df {
namespace {

PeerLocal<World> current;

template <class T>
std::unique_ptr<T> TakeOut(std::vector<std::unique_ptr<T>>& owners, const T& item) {
  const auto place = std::ranges::find(owners, &item, &std::unique_ptr<T>::get);
  std::unique_ptr<T> taken = std::move(*place);
  owners.erase(place);
  return taken;
}

}  // namespace

World& World::Current() { return *current; }

World::World() : workshop(new Scene("(workshop)", true)), persistent(new Scene("(persistent)", false)) {}

Scene& World::Main() {
  if (!main) main = scenes.emplace_back(new Scene("", false)).get();
  return *main;
}

Scene& World::AddScene(std::string name, bool replaceOthers) {
  const std::vector<Ref<Scene>> others = AllScenes();
  Scene& scene = *scenes.emplace_back(new Scene(std::move(name), false));
  if (replaceOthers) {
    // Set before the others go, so that parentless objects made by their last hooks land in the
    // new scene.
    main = scene;
    RemoveScenes(others);
  }
  return scene;
}

void World::RemoveScenes(const std::vector<Ref<Scene>>& leaving) {
  std::vector<Ref<Object>> roots;
  for (const Ref<Scene>& scene : leaving) {
    if (scene) std::ranges::move(scene->Roots(), std::back_inserter(roots));
  }
  DestroyNow(roots);
  for (const Ref<Scene>& handle : leaving) {
    Scene* scene = handle.Get();
    if (!scene) continue;
    // From here `AllScenes` passes over it and `Main` no longer returns it, so new objects go
    // elsewhere.
    scene->ExpireRefs();
    DestroyNow(scene->Roots());  // what the last hooks left behind
    remains.push_back(TakeOut(scenes, *scene));
  }
}

std::vector<Ref<Scene>> World::AllScenes() const {
  std::vector<Ref<Scene>> all;
  for (const auto& scene : scenes) {
    if (Ref<Scene> alive = *scene) all.push_back(std::move(alive));
  }
  return all;
}

void World::RunningChanged(Component& component) {
  if (!component.running) {
    for (int tick = 0; tick < Component::kTickCount; ++tick) Unlist(component, Component::Tick(tick));
  } else if (component.started) {
    List(component);
  } else {
    awaitingStart.emplace_back(component);
  }
}

void World::List(Component& component) {
  for (int tick = 0; tick < Component::kTickCount; ++tick) {
    if (!component.wantsTick[tick]) continue;
    component.tickSlots[tick] = static_cast<int>(ticking[tick].size());
    ticking[tick].push_back(&component);
  }
}

void World::Unlist(Component& component, Component::Tick tick) {
  const int slot = std::exchange(component.tickSlots[tick], -1);
  // Leaves a null instead of erasing, which would shift the slots of others and upset a tick in
  // progress.
  if (slot >= 0) ticking[tick][slot] = nullptr;
}

void World::StopTicking(Component& component, Component::Tick tick) {
  component.wantsTick[tick] = false;
  Unlist(component, tick);
}

void World::StartPending() {
  std::vector<Ref<Component>> stillLoading;
  while (!awaitingStart.empty()) {
    // Components that `OnStart` sets running join the emptied list and get their turn in the next
    // round. Those of a loading scene are kept apart, or the outer loop would never end.
    for (Ref<Component>& handle : std::exchange(awaitingStart, {})) {
      Component* component = handle.Get();
      if (!component || !component->running || component->started) continue;
      if (!component->object->scene->loaded) {
        stillLoading.push_back(std::move(handle));
        continue;
      }
      component->started = true;
      // Listed before the hook, so that a component stopping itself in `OnStart` has its slots to
      // clear.
      List(*component);
      Guarded([component] { component->OnStart(); });
    }
  }
  awaitingStart = std::move(stillLoading);
}

void World::RunTick(Component::Tick tick, void (Component::*hook)()) {
  StartPending();
  std::vector<Component*>& list = ticking[tick];
  // The count is fixed first, so components listed during the tick wait for the next one.
  for (std::size_t i = 0, count = list.size(); i < count; ++i) {
    if (Component* component = list[i]) Guarded([&] { (component->*hook)(); });
  }
  if (std::erase(list, nullptr) == 0) return;
  // Closing the gaps moves entries: of A, null, C, the last goes from slot 2 to 1.
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->tickSlots[tick] = static_cast<int>(i);
}

void World::RunLastHooks(const std::vector<Ref<Component>>& components) {
  for (const auto& component : components) {
    if (component) component->SyncRunning();
  }
  for (const auto& component : components) {
    if (component && component->woken) Guarded([&] { component->OnDestroy(); });
  }
}

void World::DestroyNow(const std::vector<Ref<Object>>& trees) {
  std::vector<Ref<Object>> tops;
  std::vector<Ref<Component>> components;
  for (const Ref<Object>& top : trees) {
    // Drops a child listed after its parent, as it was marked along with the parent's tree.
    if (!top || top->dying) continue;
    tops.push_back(top);
    top->ForEachInTree([&components](Object& object) {
      object.dying = object.doomed = true;
      object.active = false;
      for (const auto& component : object.components) {
        if (!std::exchange(component->dying, true)) components.emplace_back(*component);
      }
    });
  }
  RunLastHooks(components);

  // Last first, which is the cheap end of a long list of siblings.
  for (auto handle = tops.rbegin(); handle != tops.rend(); ++handle) {
    Object* top = handle->Get();
    // Gone already if it was listed before its parent, whose tree has expired it as well.
    if (!top) continue;
    top->ForEachInTree([](Object& object) {
      object.ExpireRefs();
      for (const auto& component : object.components) component->ExpireRefs();
    });
    remains.push_back(top->Detach());
    if (Object* parent = std::exchange(top->parent, nullptr)) parent->Notify(&Component::OnChildrenChanged);
  }
}

void World::DestroyNow(Component& component) {
  if (std::exchange(component.dying, true)) return;
  RunLastHooks({component});
  component.ExpireRefs();
  remains.push_back(TakeOut(component.object->components, component));
}

void World::DestroyDoomed() {
  while (!doomedObjects.empty() || !doomedComponents.empty()) {
    for (const Ref<Component>& component : std::exchange(doomedComponents, {})) {
      if (component) DestroyNow(*component);
    }
    DestroyNow(std::exchange(doomedObjects, {}));
  }
  // Moves the list out first, so a destructor that reaches this world finds it empty.
  std::exchange(remains, {});
}

void World::DestroyEverything() {
  // Last hooks may create new roots, so this repeats until none are left.
  for (auto roots = Scenes::Roots(); !roots.empty(); roots = Scenes::Roots()) DestroyNow(roots);
  RemoveScenes(AllScenes());
  DestroyNow(workshop->Roots());
  DestroyDoomed();
}

}  // namespace df
