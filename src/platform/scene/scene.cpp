/*
 * Loads scenes from their files, at once or as a routine spread over frames, and answers queries
 * about the current peer's scenes. Both ways use one loader: it builds the objects, then adds the
 * scene to the `World` and moves the roots into it, and last marks it loaded. Background loads
 * under way are kept by name in a per-peer map, and whatever ends one goes through `EndLoad`,
 * which completes its result.
 */
#include "platform/scene/scene.h"

#include <map>

#include "platform/core/content.h"
#include "platform/core/workers.h"
#include "platform/scene/object_builder.h"
#include "platform/scene/world.h"

namespace df {

/// One load of a scene, in steps that a background load spreads over frames.
class SceneLoader {
 public:
  SceneLoader(std::string sceneName, Scenes::Mode mode, Json document)
      : name(std::move(sceneName)), mode(mode), builder(FileOf(name), std::move(document)) {}

  static std::string FileOf(std::string_view name) { return fmt::format("scenes/{}.json", name); }

  /// Handles about `objects` objects and tells whether there is more to do.
  bool Step(int objects) {
    // The scene is added only once building is done, so wrong data found by the builder throws
    // while the old scenes still stand.
    if (!scene) {
      if (builder.BuildScene(objects)) return true;
      Open();
    }
    // The budget is checked between trees and a tree is never split: with 300 left and roots of
    // 200, 150 and 50 objects, the first two move, leaving -50, and the third waits for the next
    // step.
    for (; objects > 0 && next < roots.size(); ++next) {
      if (!roots[next]) continue;
      roots[next]->ForEachInTree([&objects](Object&) { --objects; });
      roots[next]->MoveToScene(*scene);
    }
    return next < roots.size();
  }

  Scene& Finish() {
    // Set before the event is raised; it also lets `World::StartPending` start the components it
    // has been holding back.
    scene->loaded = true;
    World::Current().sceneLoaded(*scene);
    return *scene;
  }

 private:
  void Open() {
    scene = World::Current().AddScene(name, mode == Scenes::Mode::single);
    scene->loaded = false;
    roots = builder.Result().Children();
  }

  std::string name;
  Scenes::Mode mode;
  ObjectBuilder builder;
  Ref<Scene> scene;
  std::vector<Ref<Object>> roots;
  std::size_t next = 0;
};

namespace {

constexpr int kObjectsPerFrame = 300;
constexpr int kAllObjects = std::numeric_limits<int>::max();

struct BackgroundLoad {
  Pending<bool> result;
  RoutineHandle routine;
};

PeerLocal<std::map<std::string, BackgroundLoad, std::less<>>> backgroundLoads;

// Takes the entry out before stopping or completing, so that code run by either finds the load
// gone and a second call does nothing.
void EndLoad(const std::string& name, bool loaded) {
  const auto entry = backgroundLoads->extract(name);
  if (!entry) return;
  if (!loaded) entry.mapped().routine.Stop();
  entry.mapped().result.Complete(loaded);
}

void CancelAllLoads() {
  while (!backgroundLoads->empty()) EndLoad(std::string(backgroundLoads->begin()->first), false);
}

// Takes the name by value, because the routine outlives the call that started it.
Routine LoadCor(std::string name, Scenes::Mode mode) {
  using Document = std::shared_ptr<Json>;
  const auto reading = Workers::Compute<Document>(
      [file = SceneLoader::FileOf(name)] { return std::make_shared<Json>(Content::ReadJson(file)); });
  const Document document = co_await reading;
  if (!document) co_return EndLoad(name, false);
  try {
    // A single load gets an unlimited budget, so its change of scenes is not spread over frames;
    // an additive one pauses after about 300 objects.
    SceneLoader loader(name, mode, std::move(*document));
    while (loader.Step(mode == Scenes::Mode::single ? kAllObjects : kObjectsPerFrame)) co_await NextFrame();
    loader.Finish();
    EndLoad(name, true);
  } catch (const std::exception& error) {
    Log::Exception(error);
    EndLoad(name, false);
  }
}

template <class Test>
Ref<Object> FindActive(Test test) {
  Ref<Object> found;
  for (const Ref<Object>& root : Scenes::Roots()) {
    root->ForEachInTree([&](Object& object) {
      if (!found && object.Active() && test(object)) found = object;
    });
    if (found) break;
  }
  return found;
}

}  // namespace

std::vector<Ref<Object>> Scene::Roots() const {
  std::vector<Ref<Object>> list;
  for (const auto& root : roots) list.emplace_back(*root);
  return list;
}

Scene& Scenes::Load(const std::string& name, Mode mode) {
  if (mode == Mode::additive && IsLoaded(name)) return *Find(name);
  // Reading comes before cancelling: if it throws, the loads under way carry on.
  SceneLoader loader(name, mode, Content::ReadJson(SceneLoader::FileOf(name)));
  mode == Mode::single ? CancelAllLoads() : Unload(name);
  loader.Step(kAllObjects);
  return loader.Finish();
}

Pending<bool> Scenes::LoadInBackground(const std::string& name, Mode mode) {
  // A second request shares the first one's result, and the first one's mode holds.
  if (IsLoading(name)) return backgroundLoads->at(name).result;
  const Pending<bool> result;
  if (mode == Mode::additive && IsLoaded(name)) {
    result.Complete(true);
    return result;
  }
  if (mode == Mode::single) CancelAllLoads();
  (*backgroundLoads)[name] = {result, StartPeerRoutine(LoadCor(name, mode))};
  return result;
}

void Scenes::Unload(const std::string& name) {
  // The routine must stop first, or it would go on moving objects into the scene being removed.
  EndLoad(name, false);
  if (const Ref<Scene> scene = Find(name)) World::Current().RemoveScenes({scene});
}

bool Scenes::IsLoaded(std::string_view name) {
  const Ref<Scene> scene = Find(name);
  return scene && scene->Loaded();
}

bool Scenes::IsLoading(std::string_view name) { return backgroundLoads->contains(name); }
bool Scenes::Exists(std::string_view name) { return Content::Exists(SceneLoader::FileOf(name)); }
std::vector<std::string> Scenes::Available() { return Content::List("scenes", ".json"); }
Scene& Scenes::Main() { return World::Current().Main(); }
std::vector<Ref<Scene>> Scenes::All() { return World::Current().AllScenes(); }
Event<Scene&>& Scenes::SceneLoaded() { return World::Current().sceneLoaded; }

Ref<Scene> Scenes::Find(std::string_view name) {
  for (const Ref<Scene>& scene : All()) {
    if (scene->Name() == name) return scene;
  }
  return nullptr;
}

std::vector<Ref<Object>> Scenes::Roots() {
  std::vector<Ref<Object>> roots = World::Current().Persistent().Roots();
  for (const Ref<Scene>& scene : All()) std::ranges::move(scene->Roots(), std::back_inserter(roots));
  return roots;
}

Ref<Object> Scenes::FindObject(std::string_view name) {
  return FindActive([name](const Object& object) { return object.Name() == name; });
}

Ref<Object> Scenes::FindWithTag(std::string_view tag) {
  return FindActive([tag](const Object& object) { return object.Tag() == tag; });
}

}  // namespace df
