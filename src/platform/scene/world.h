#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene.h"

namespace df {

/// The inside of this folder: it owns a peer's scenes, knows which components to start and tick, and carries out
/// destruction. Other folders go through `Scenes` and `FrameLoop`.
class World {
 public:
  static World& Current();

  World();

  Scene& Main();
  Scene& Persistent() { return *persistent; }

  /// Holds templates and whatever is still being put together; nothing wakes there.
  Scene& Workshop() { return *workshop; }

  Scene& AddScene(std::string name, bool replaceOthers);
  void RemoveScenes(const std::vector<Ref<Scene>>& leaving);
  std::vector<Ref<Scene>> AllScenes() const;

  void RunningChanged(Component& component);
  void StopTicking(Component& component, Component::Tick tick);
  void StartPending();
  void FixedUpdate() { RunTick(Component::kFixedUpdate, &Component::FixedUpdate); }
  void Update() { RunTick(Component::kUpdate, &Component::Update); }
  void LateUpdate() { RunTick(Component::kLateUpdate, &Component::LateUpdate); }

  void DestroyLater(Object& object) { doomedObjects.emplace_back(object); }
  void DestroyLater(Component& component) { doomedComponents.emplace_back(component); }

  /// Every hook in all the trees runs before any handle expires.
  void DestroyNow(const std::vector<Ref<Object>>& trees);
  void DestroyNow(Component& component);
  void DestroyDoomed();
  void DestroyEverything();

  Event<Scene&> sceneLoaded;

 private:
  void RunTick(Component::Tick tick, void (Component::*hook)());
  void List(Component& component);
  void Unlist(Component& component, Component::Tick tick);
  void RunLastHooks(const std::vector<Ref<Component>>& components);

  std::unique_ptr<Scene> workshop;
  std::unique_ptr<Scene> persistent;
  std::vector<std::unique_ptr<Scene>> scenes;
  Ref<Scene> main;

  std::vector<Ref<Component>> awaitingStart;
  std::array<std::vector<Component*>, Component::kTickCount> ticking;  // null where one has left

  std::vector<Ref<Object>> doomedObjects;
  std::vector<Ref<Component>> doomedComponents;
  std::vector<std::unique_ptr<Referable>> remains;  // destroyed, and freed at the end of the frame
};

}  // namespace df
