#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/pending.h"
#include "platform/scene/component.h"

namespace df {

/// A set of objects that load and unload together, from "scenes/<name>.json": `{"objects": [...]}`.
class Scene final : public Referable {
 public:
  const std::string& Name() const { return name; }

  /// False while a background load is still waking its objects.
  bool Loaded() const { return loaded; }
  std::vector<Ref<Object>> Roots() const;

 private:
  friend class Object;
  friend class World;
  friend class SceneLoader;

  Scene(std::string name, bool dormant) : name(std::move(name)), dormant(dormant) {}

  std::string name;
  std::vector<std::unique_ptr<Object>> roots;
  bool dormant;  // nothing in it is active
  bool loaded = true;
};

/// The current peer's scenes.
namespace Scenes {

enum class Mode {
  single,    ///< replaces every scene but the persistent objects, and becomes the main scene
  additive,  ///< joins them; loading a scene that is there already does nothing
};

/// Loads at once. Wrong data raises `DataError` and leaves the scenes as they were.
Scene& Load(const std::string& name, Mode mode = Mode::single);

/// Reads on a worker and spreads the rest over frames; no component of it starts before all have woken. Yields false,
/// having logged why, for wrong data, and false when it was unloaded or overtaken by a single load meanwhile.
Pending<bool> LoadInBackground(const std::string& name, Mode mode = Mode::single);

/// Destroys the scene's objects at once, or cancels its load.
void Unload(const std::string& name);

bool IsLoaded(std::string_view name);
bool IsLoading(std::string_view name);
bool Exists(std::string_view name);

/// The names of all the scenes that could be loaded.
std::vector<std::string> Available();

/// Where objects without a parent are created.
Scene& Main();
Ref<Scene> Find(std::string_view name);

/// The loaded scenes in the order they came, without the persistent objects.
std::vector<Ref<Scene>> All();

/// Raised when all of a scene's objects have woken.
Event<Scene&>& SceneLoaded();

/// The top objects of every scene, the persistent ones included.
std::vector<Ref<Object>> Roots();

// These walk every object: call them at set-up, not every frame. They find only what is on active objects.

Ref<Object> FindObject(std::string_view name);
Ref<Object> FindWithTag(std::string_view tag);

template <class T>
std::vector<Ref<T>> FindComponents() {
  std::vector<Ref<T>> all;
  for (const Ref<Object>& root : Roots()) {
    for (Ref<T>& found : root->GetAllInTree<T>()) {
      if (found->GetObject().Active()) all.push_back(std::move(found));
    }
  }
  return all;
}

template <class T>
Ref<T> FindComponent() {
  const std::vector<Ref<T>> all = FindComponents<T>();
  return all.empty() ? nullptr : all.front();
}

}  // namespace Scenes
}  // namespace df
