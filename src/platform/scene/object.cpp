#include "platform/scene/object.h"

#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"
#include "platform/scene/world.h"

namespace df {
namespace {

Routine DestroyLater(Ref<Object> object, float seconds) {
  co_await Seconds(seconds);
  if (object) object->Destroy();
}

Vec3 DivideScale(Vec3 value, Vec3 scale) { return glm::mix(value / scale, Vec3(0), glm::equal(scale, Vec3(0))); }

}  // namespace

Object::~Object() = default;

Object& Object::Create(std::string name, Object* parent) {
  Object& object = CreateIn(parent ? *parent->scene : Scenes::Main(), parent, std::move(name));
  object.RefreshActive();
  if (parent) parent->Notify(&Component::OnChildrenChanged);
  return object;
}

Object& Object::CreateIn(Scene& scene, Object* parent, std::string name) {
  std::unique_ptr<Object> object(new Object);
  object->name = std::move(name);
  object->scene = &scene;
  object->parent = parent;
  auto& siblings = object->Siblings();
  return *siblings.emplace_back(std::move(object));
}

Object& Object::Instantiate(Object* toParent) const {
  Object& copy = CopyInto(World::Current().Workshop(), nullptr);
  copy.Relocate(toParent ? *toParent->scene : Scenes::Main(), toParent, false);
  return copy;
}

Object& Object::Instantiate(Vec3 position, Quat rotation, Object* toParent) const {
  Object& copy = CopyInto(World::Current().Workshop(), nullptr);
  copy.localPosition = toParent ? toParent->ToLocal(position) : position;
  copy.localRotation = toParent ? Inverse(toParent->Rotation()) * rotation : rotation;
  copy.Relocate(toParent ? *toParent->scene : Scenes::Main(), toParent, false);
  return copy;
}

Object& Object::CopyInto(Scene& toScene, Object* toParent) const {
  RefMap map;
  Object& copy = CopyShape(toScene, toParent, map);
  ForEachInTree([&map](const Object& original) {
    for (const auto& from : original.components) {
      const TypeInfo& fields = ComponentType::Of(*from)->describe();
      fields.Copy(dynamic_cast<const void*>(from.get()), dynamic_cast<void*>(map.at(from.get())), map);
    }
  });
  return copy;
}

Object& Object::CopyShape(Scene& toScene, Object* toParent, RefMap& map) const {
  Object& copy = CreateIn(toScene, toParent, name);
  map[this] = &copy;
  copy.tag = tag;
  copy.templateName = templateName;
  copy.layer = layer;
  copy.activeSelf = activeSelf;
  copy.localPosition = localPosition;
  copy.localRotation = localRotation;
  copy.localScale = localScale;
  for (const auto& component : components) {
    const ComponentType* type = ComponentType::Of(*component);
    if (!type) throw std::logic_error(Path() + " has a component that is not registered, so it cannot be copied");
    copy.Attach(type->create());
    copy.components.back()->enabled = component->enabled;
    map[component.get()] = copy.components.back().get();
  }
  for (const auto& child : children) child->CopyShape(toScene, &copy, map);
  return copy;
}

void Object::Destroy() {
  if (!std::exchange(doomed, true)) World::Current().DestroyLater(*this);
}

void Object::DestroyAfter(float seconds) { StartPeerRoutine(DestroyLater(this, seconds)); }
void Object::DestroyNow() { World::Current().DestroyNow({this}); }

void Object::DestroyChildren() {
  for (const auto& child : children) child->Destroy();
}

void Object::SetLayer(int newLayer) {
  if (newLayer < 0 || newLayer >= kLayerCount) throw std::out_of_range("No such layer");
  if (std::exchange(layer, static_cast<std::uint8_t>(newLayer)) != newLayer) Notify(&Component::OnLayerChanged);
}

void Object::SetLayerOfTree(int newLayer) {
  ForEachInTree([newLayer](Object& object) { object.SetLayer(newLayer); });
}

void Object::SetActive(bool on) {
  if (std::exchange(activeSelf, on) == on) return;
  RefreshActive();
  if (parent) parent->Notify(&Component::OnChildrenChanged);
}

// All the flags change first, so that every hook sees the whole tree in its new state.
void Object::RefreshActive() {
  std::vector<Ref<Component>> affected;
  MarkActive(affected);
  for (const auto& component : affected) {
    if (component) component->Wake();
  }
  for (const auto& component : affected) {
    if (component) component->SyncRunning();
  }
}

void Object::MarkActive(std::vector<Ref<Component>>& affected) {
  const bool shouldBe = activeSelf && !dying && (parent ? parent->active : !scene->dormant);
  if (std::exchange(active, shouldBe) == shouldBe) return;
  for (const auto& component : components) affected.emplace_back(*component);
  for (const auto& child : children) child->MarkActive(affected);
}

void Object::MarkReused() {
  ForEachInTree([](Object& object) {
    object.BeginNewUse();
    for (const auto& component : object.components) component->BeginNewUse();
  });
}

void Object::Notify(void (Component::*hook)()) {
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (components[i]->running) Guarded([&] { (*components[i].*hook)(); });
  }
}

// Only those that asked and run: most of an object's components never look at its pose, and a visit to each is a
// wait for memory.
void Object::NotifyPoseWatchers() {
  for (std::size_t i = 0; i < poseWatchers.size(); ++i) {
    Component& component = *poseWatchers[i];
    Guarded([&component] { component.OnPoseChanged(); });
  }
}

// What each watcher's hearing of a move reads lies in its first lines: its flags, and the places in the lists that
// mark it as moved. Always inline, as the compiler passes over a call that only asks for memory.
[[gnu::always_inline]] inline void Object::FetchWatchers() const {
  constexpr int kLine = 64;
  constexpr int kLinesRead = 3;
  for (const Component* watcher : poseWatchers) {
    const auto* bytes = reinterpret_cast<const char*>(watcher);
    for (int line = 0; line <= kLinesRead; ++line) __builtin_prefetch(bytes + line * kLine);
  }
}

// Kept in the order of the components, as they were told before.
void Object::ListWatchers() {
  const auto before = static_cast<int>(poseWatchers.size());
  poseWatchers.clear();
  for (const auto& component : components) {
    if (component->watchesPose && component->running) poseWatchers.push_back(component.get());
  }
  CountHeard(static_cast<int>(poseWatchers.size()) - before);
}

Object& Object::Root() { return parent ? parent->Root() : *this; }
bool Object::IsWithin(const Object& ancestor) const {
  return this == &ancestor || (parent && parent->IsWithin(ancestor));
}

void Object::SetParent(Object* newParent, bool keepWorldPose) {
  if (newParent != parent) Relocate(newParent ? *newParent->scene : *scene, newParent, keepWorldPose);
}

void Object::MoveToScene(Scene& newScene) {
  if (parent || scene != &newScene) Relocate(newScene, nullptr, true);
}

void Object::Persist() { MoveToScene(World::Current().Persistent()); }

void Object::Relocate(Scene& toScene, Object* toParent, bool keepWorldPose) {
  if (dying) return;
  if (toParent && toParent->IsWithin(*this)) throw std::logic_error(Path() + " cannot become its own descendant");
  if (toParent && toParent->dying) DeadRefError::Raise();
  const Pose before = WorldPose();
  Object* oldParent = parent;
  std::unique_ptr<Object> self = Detach();
  parent = toParent;
  ForEachInTree([&toScene](Object& object) { object.scene = &toScene; });
  Siblings().push_back(std::move(self));
  JoinHeard();
  PoseChanged();
  if (keepWorldPose) {
    SetPose(before.position, before.rotation);
    SetLocalScale(parent ? DivideScale(before.scale, parent->Scale()) : before.scale);
  }
  if (active) ForEachInTree([](Object& object) { object.Notify(&Component::OnAncestryChanged); });
  RefreshActive();
  if (oldParent) oldParent->Notify(&Component::OnChildrenChanged);
  if (parent) parent->Notify(&Component::OnChildrenChanged);
}

std::vector<std::unique_ptr<Object>>& Object::Siblings() const { return parent ? parent->children : scene->roots; }

std::unique_ptr<Object> Object::Detach() {
  LeaveHeard();
  auto& siblings = Siblings();
  const auto place = siblings.begin() + SiblingIndex();
  std::unique_ptr<Object> self = std::move(*place);
  siblings.erase(place);
  return self;
}

std::vector<Ref<Object>> Object::Children() const {
  std::vector<Ref<Object>> list;
  for (const auto& child : children) list.emplace_back(*child);
  return list;
}

// From the back, where the short-lived objects are.
int Object::SiblingIndex() const {
  const auto& siblings = Siblings();
  int index = static_cast<int>(siblings.size()) - 1;
  while (index >= 0 && siblings[index].get() != this) --index;
  return index;
}

void Object::SetSiblingIndex(int index) {
  if (dying) return;
  auto& siblings = Siblings();
  std::unique_ptr<Object> self = Detach();
  siblings.insert(siblings.begin() + std::clamp(index, 0, static_cast<int>(siblings.size())), std::move(self));
  JoinHeard();
  if (parent) parent->Notify(&Component::OnChildrenChanged);
}

Ref<Object> Object::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view step = path.substr(0, slash);
  const Object* next = step == ".." ? parent : this;
  if (!step.empty() && step != "." && step != "..") {
    const auto child = std::ranges::find_if(children, [step](const auto& object) { return object->name == step; });
    next = child == children.end() ? nullptr : child->get();
  }
  return next && slash != path.npos ? next->Find(path.substr(slash + 1)) : const_cast<Object*>(next);
}

Ref<Object> Object::FindInTree(std::string_view wanted) const {
  if (name == wanted) return const_cast<Object*>(this);
  for (const auto& child : children) {
    if (Ref<Object> found = child->FindInTree(wanted)) return found;
  }
  return nullptr;
}

std::string Object::Path() const { return parent ? parent->Path() + "/" + name : name; }

void Object::SetLocalPose(Vec3 position, Quat rotation) {
  if (position == localPosition && rotation == localRotation) return;
  localPosition = position;
  localRotation = rotation;
  PoseChanged();
}

void Object::SetLocalScale(Vec3 scale) {
  if (std::exchange(localScale, scale) != scale) PoseChanged();
}

void Object::SetPosition(Vec3 position) { SetLocalPosition(parent ? parent->ToLocal(position) : position); }

void Object::SetRotation(Quat rotation) {
  SetLocalRotation(parent ? glm::normalize(Inverse(parent->Rotation()) * rotation) : rotation);
}

// One write, so that those watching hear of it once.
void Object::SetPose(Vec3 position, Quat rotation) {
  if (!parent) return SetLocalPose(position, rotation);
  SetLocalPose(parent->ToLocal(position), glm::normalize(Inverse(parent->Rotation()) * rotation));
}

Vec3 Object::ToWorld(Vec3 localPoint) const {
  const Pose& pose = WorldPose();
  return pose.position + pose.rotation * (pose.scale * localPoint);
}

Vec3 Object::ToLocal(Vec3 worldPoint) const {
  const Pose& pose = WorldPose();
  return DivideScale(Inverse(pose.rotation) * (worldPoint - pose.position), pose.scale);
}

// The parent's pose is looked at once for all three parts, with the same arithmetic as `ToWorld`.
void Object::RefreshWorld() const {
  if (parent) {
    const Pose& above = parent->WorldPose();
    world = {above.position + above.rotation * (above.scale * localPosition), above.rotation * localRotation,
             above.scale * localScale};
  } else {
    world = {localPosition, localRotation, localScale};
  }
  poseStale = false;
  ++version;
  parentVersion = parent ? parent->version : 0;
}

// Up to the first ancestor that hears of moves, whose flag is exact. One that is up to date was worked out after all
// of its ancestors, so any move of theirs since either left one of them out of date or counted its version on.
bool Object::FreshBelow() const {
  for (const Object* object = this; object->parent; object = object->parent) {
    const Object& above = *object->parent;
    if (object->parentVersion != above.version || above.poseStale) return false;
    if (above.heard != 0) return true;
  }
  return true;
}

void Object::FetchForMove(int level) const {
  if (level > 0) {
    for (const Object* child : heardChildren) child->FetchForMove(level - 1);
    return;
  }
  FetchWatchers();
  for (const Object* child : heardChildren) {
    __builtin_prefetch(&child->poseStale);
    __builtin_prefetch(&child->poseWatchers);
  }
}

void Object::PoseChanged() {
  if (!std::exchange(poseStale, true)) TellMove();
}

// The objects below that hear are gathered first, in the order in which they are told (each before those below it,
// and siblings in their order), with their watchers asked for as they are found, so that the waits for all of that
// memory overlap; then the watchers are told. Hearing takes only a note and reads no pose, so none of them can tell
// that the flags below were set before it heard.
void Object::TellMove() {
  constexpr std::size_t kGathered = 32;
  std::array<Object*, kGathered> told;     // those with watchers, in the order they hear
  std::array<Object*, kGathered> waiting;  // children still to visit, the next on top
  std::size_t toldCount = 0;
  std::size_t waitingCount = 0;
  const auto tell = [&] {
    for (std::size_t i = 0; i < toldCount; ++i) told[i]->NotifyPoseWatchers();
    toldCount = 0;
  };
  for (Object* next = this;;) {
    if (!next->poseWatchers.empty()) {
      next->FetchWatchers();
      if (toldCount == kGathered) tell();
      told[toldCount++] = next;
    }
    const ShortList<Object*, 2>& below = next->heardChildren;
    for (const Object* child : below) {
      __builtin_prefetch(&child->poseStale);
      __builtin_prefetch(&child->poseWatchers);
    }
    if (waitingCount + below.size() <= kGathered) {
      for (auto child = below.end(); child != below.begin();) waiting[waitingCount++] = *--child;
    } else {
      // Too many to keep: all before them have heard, so they may hear now, in turn.
      tell();
      for (std::size_t i = 0; i < below.size(); ++i) below[i]->PoseChanged();
    }
    next = nullptr;
    while (waitingCount > 0 && !next) {
      Object* child = waiting[--waitingCount];
      if (!std::exchange(child->poseStale, true)) next = child;
    }
    if (!next) break;
  }
  tell();
}

// From the first watcher on, the flag is kept by the moves, so it starts as what a read would find.
void Object::CountHeard(int added) {
  for (Object* object = this; object && added != 0; object = object->parent) {
    const bool heardBefore = object->heard != 0;
    if (!heardBefore) object->poseStale = object->poseStale || (object->parent && !object->FreshBelow());
    object->heard = static_cast<std::uint32_t>(static_cast<int>(object->heard) + added);
    if (heardBefore != (object->heard != 0) && object->parent) object->parent->ListHeard(*object, !heardBefore);
  }
}

void Object::ListHeard(Object& child, bool hears) {
  if (!hears) {
    heardChildren.erase(&child);
    return;
  }
  std::size_t at = 0;
  for (const auto& sibling : children) {
    if (sibling.get() == &child) break;
    if (at < heardChildren.size() && heardChildren[at] == sibling.get()) ++at;
  }
  heardChildren.insert(at, &child);
}

// After it took its place among its siblings.
void Object::JoinHeard() {
  if (heard == 0 || !parent) return;
  parent->ListHeard(*this, true);
  parent->CountHeard(static_cast<int>(heard));
}

// Before it leaves them.
void Object::LeaveHeard() {
  if (heard == 0 || !parent) return;
  parent->ListHeard(*this, false);
  parent->CountHeard(-static_cast<int>(heard));
}

void Object::Attach(std::unique_ptr<Component> component) {
  component->object = this;
  components.push_back(std::move(component));
}

void Object::Awaken(Component& component) {
  component.Wake();
  component.SyncRunning();
}

bool Object::Send(std::string_view operation, const Argument& argument) {
  bool received = false;
  for (const Ref<Component>& component : GetAll<Component>()) {
    if (component && component->CallOperation(operation, argument)) received = true;
  }
  return received;
}

}  // namespace df
