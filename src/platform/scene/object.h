#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type.h"

namespace df {

class Component;
class Scene;

/// A node of a scene: a name, a pose, children and components. Its parent or its scene owns it; hold it by `Ref`.
/// The memory of a destroyed object or component lasts to the end of the frame, so `this` is safe within a callback.
class Object final : public Referable {
 public:
  /// An empty, active object under `parent`, or at the top of the main scene.
  static Object& Create(std::string name, Object* parent = nullptr);

  /// A copy of this object and all below it, with the described fields of its components; references within the
  /// original lead to their copies. Under a parent it keeps the original's local pose. It wakes at once.
  Object& Instantiate(Object* parent = nullptr) const;
  Object& Instantiate(Vec3 position, Quat rotation, Object* parent = nullptr) const;

  ~Object() override;

  /// Destroys the object and all below it at the end of the frame, or of the first frame `seconds` from now.
  void Destroy();
  void DestroyAfter(float seconds);
  void DestroyNow();
  void DestroyChildren();
  bool AwaitsDestruction() const { return doomed; }

  const std::string& Name() const { return name; }
  void SetName(std::string newName) { name = std::move(newName); }
  const std::string& Tag() const { return tag; }
  void SetTag(std::string newTag) { tag = std::move(newTag); }
  int Layer() const { return layer; }
  void SetLayer(int newLayer);
  void SetLayerOfTree(int newLayer);

  /// The template that this is the root of a copy of; otherwise empty.
  const std::string& TemplateName() const { return templateName; }

  /// Its number in its scene's file, from 1, which is the same on every peer; 0 for an object made at run time.
  std::uint32_t PlacementId() const { return placementId; }

  /// Its own switch, and whether that and those of all its ancestors are on.
  bool ActiveSelf() const { return activeSelf; }
  bool Active() const { return active; }
  void SetActive(bool on);

  /// For a pool: the handles made so far to anything in this tree answer false to `Ref::SameUse`.
  void MarkReused();

  // The tree.

  Scene& GetScene() const { return *scene; }
  Object* Parent() const { return parent; }
  Object& Root();
  bool IsWithin(const Object& ancestor) const;

  /// Makes this the last child of `newParent`, or with null an object at the top of its scene.
  void SetParent(Object* newParent, bool keepWorldPose = true);
  void MoveToScene(Scene& newScene);

  /// Moves the object to the top of the scene that outlives scene loads.
  void Persist();

  int ChildCount() const { return static_cast<int>(children.size()); }
  Object& Child(int index) const { return *children.at(index); }

  /// A copy of the list, so the tree may change while it is walked.
  std::vector<Ref<Object>> Children() const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);

  /// Follows a path of child names ("Root/Hips"); "." and ".." work as in file paths.
  Ref<Object> Find(std::string_view path) const;

  /// The first object with that name in this tree, depth first.
  Ref<Object> FindInTree(std::string_view wanted) const;

  /// The names from the top of the scene down to this, for messages.
  std::string Path() const;

  /// Calls `visit(Object&)` for this and all below, parents first. It must not add, move or remove objects.
  template <class Visit>
  void ForEachInTree(Visit&& visit) const {
    visit(const_cast<Object&>(*this));
    for (const auto& child : children) child->ForEachInTree(visit);
  }

  // The pose. Without "Local", a name means world space.

  Vec3 LocalPosition() const { return localPosition; }
  Quat LocalRotation() const { return localRotation; }
  Vec3 LocalScale() const { return localScale; }
  Vec3 LocalEuler() const { return ToEuler(localRotation); }
  void SetLocalPosition(Vec3 position) { SetLocalPose(position, localRotation); }
  void SetLocalRotation(Quat rotation) { SetLocalPose(localPosition, rotation); }
  void SetLocalEuler(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }
  void SetLocalPose(Vec3 position, Quat rotation);
  void SetLocalScale(Vec3 scale);

  struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1};
  };

  /// The whole world pose in one look, for one who wants more than one part of it.
  const Pose& WorldPose() const {
    if (poseStale || (heard == 0 && parent && !FreshBelow())) RefreshWorld();
    return world;
  }

  Vec3 Position() const { return WorldPose().position; }
  Quat Rotation() const { return WorldPose().rotation; }
  Vec3 Scale() const { return WorldPose().scale; }  ///< scales multiply axis by axis, so nothing is ever sheared
  Vec3 Euler() const { return ToEuler(Rotation()); }
  Mat4 WorldMatrix() const { return Compose(Position(), Rotation(), Scale()); }
  void SetPosition(Vec3 position);
  void SetRotation(Quat rotation);
  void SetEuler(Vec3 degrees) { SetRotation(FromEuler(degrees)); }
  void SetPose(Vec3 position, Quat rotation);
  /// Asks for the memory that a move of this object goes through, so that one who moves it a little later finds it
  /// near instead of waiting for each object and watcher in turn. It goes a step each call, as each step reads what the
  /// one before brought near: 0 asks for its watchers and for its children that hear, and 1 and on for the children's
  /// own steps 0 and on. It changes nothing.
  void FetchForMove(int level) const;
  void LookAt(Vec3 point, Vec3 up = kUp) { SetRotation(LookRotation(point - Position(), up)); }

  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }
  Vec3 ToWorld(Vec3 localPoint) const;
  Vec3 ToLocal(Vec3 worldPoint) const;

  // Components. Lookups take a class or an interface and also find disabled components.

  /// On an active object the component wakes at once; `setUp(T&)` runs before that.
  template <class T, class SetUp>
  T& Add(SetUp&& setUp) {
    auto component = std::make_unique<T>();
    T& added = *component;
    Attach(std::move(component));
    setUp(added);
    Awaken(added);
    return added;
  }

  template <class T>
  T& Add() {
    return Add<T>([](T&) {});
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  /// For use on the spot; `Get` gives a handle that can be kept.
  template <class T>
  T* Peek() const {
    for (const auto& component : components) {
      if (T* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
  }

  template <class T>
  Ref<T> Get() const {
    return Peek<T>();
  }

  template <class T>
  std::vector<Ref<T>> GetAll() const {
    std::vector<Ref<T>> all;
    CollectInto(all);
    return all;
  }

  /// On this object or the nearest ancestor that has one.
  template <class T>
  Ref<T> GetInParents() const {
    T* found = Peek<T>();
    return found || !parent ? Ref<T>(found) : parent->GetInParents<T>();
  }

  /// On this object or below it, active or not.
  template <class T>
  Ref<T> GetInTree() const {
    Ref<T> found = Get<T>();
    for (auto child = children.begin(); !found && child != children.end(); ++child) found = (*child)->GetInTree<T>();
    return found;
  }

  template <class T>
  std::vector<Ref<T>> GetAllInTree() const {
    std::vector<Ref<T>> all;
    ForEachInTree([&all](const Object& object) { object.CollectInto(all); });
    return all;
  }

  /// Calls the named operation on each of this object's components that has it. Tells whether any had.
  bool Send(std::string_view operation, const Argument& argument = {});

 private:
  friend class Component;
  friend class ObjectBuilder;
  friend class Scene;
  friend class World;

  /// A short list of pointers kept in the object itself up to `N` of them, and on the heap past that, so that a move
  /// finds its watchers and the children that hear in the lines of the object that it reads anyway.
  template <class T, std::uint32_t N>
  class ShortList {
   public:
    ShortList() = default;
    ShortList(const ShortList&) = delete;
    ShortList& operator=(const ShortList&) = delete;
    ~ShortList() {
      if (room > N) delete[] far;
    }

    T* begin() { return room > N ? far : near.data(); }
    T* end() { return begin() + count; }
    const T* begin() const { return room > N ? far : near.data(); }
    const T* end() const { return begin() + count; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T operator[](std::size_t at) const { return begin()[at]; }

    void clear() { count = 0; }
    void push_back(T item) { insert(count, item); }
    void insert(std::size_t at, T item) {
      if (count == room) Grow();
      T* items = begin();
      std::copy_backward(items + at, items + count, items + count + 1);
      items[at] = item;
      ++count;
    }
    void erase(T item) { count = static_cast<std::uint32_t>(std::remove(begin(), end(), item) - begin()); }

   private:
    void Grow() {
      T* grown = new T[room * 2];
      std::copy(begin(), end(), grown);
      if (room > N) delete[] far;
      far = grown;
      room *= 2;
    }

    std::uint32_t count = 0;
    std::uint32_t room = N;
    union {
      std::array<T, N> near{};
      T* far;
    };
  };

  Object() = default;

  template <class T>
  void CollectInto(std::vector<Ref<T>>& all) const {
    for (const auto& component : components) {
      if (T* found = dynamic_cast<T*>(component.get())) all.emplace_back(found);
    }
  }

  static Object& CreateIn(Scene& scene, Object* parent, std::string name);
  Object& CopyInto(Scene& toScene, Object* toParent) const;
  Object& CopyShape(Scene& toScene, Object* toParent, RefMap& map) const;
  void Attach(std::unique_ptr<Component> component);
  void Awaken(Component& component);
  std::vector<std::unique_ptr<Object>>& Siblings() const;
  std::unique_ptr<Object> Detach();
  void Relocate(Scene& toScene, Object* toParent, bool keepWorldPose);
  void RefreshActive();
  void MarkActive(std::vector<Ref<Component>>& affected);
  void Notify(void (Component::*hook)());
  void NotifyPoseWatchers();
  void FetchWatchers() const;
  void ListWatchers();
  void CountHeard(int added);
  void ListHeard(Object& child, bool hears);
  void JoinHeard();
  void LeaveHeard();
  bool FreshBelow() const;
  void RefreshWorld() const;
  void PoseChanged();
  void TellMove();

  // In the order of use, in the first three lines of the object: a look at the world pose reads the first line or
  // two, and a move the local pose, the flags, the layer, the watchers and the children that hear beside it, so that
  // each object visited is those lines and no more.
  //
  // A move is told only down the objects that hear of it (`heard`): in those, `poseStale` says exactly whether the
  // world pose is out of date. The others are not visited; whether theirs is out of date is told when it is read, by
  // whether it was worked out from the pose that its parent has now (`parentVersion`), and that one is up to date.
  Object* parent = nullptr;
  mutable Pose world;
  mutable bool poseStale = true;  // and then so are all below; in one that hears nothing, perhaps so even if not
  bool activeSelf = true;
  bool active = false;
  std::uint8_t layer = 0;                   // read as each collider below is told of a move
  std::uint32_t heard = 0;                  // running watchers in this and all below
  mutable std::uint64_t version = 0;        // of `world`, counted each time it is worked out
  mutable std::uint64_t parentVersion = 0;  // the parent's when it was
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1};
  // Those of the components that asked to hear of moves and run, in their order, so that a move visits only those
  // that are told of it: the bones of a body that lies unused have many that are not.
  ShortList<Component*, 3> poseWatchers;
  ShortList<Object*, 2> heardChildren;  // those children with a running watcher in them or below, in order
  Scene* scene = nullptr;
  bool doomed = false;
  bool dying = false;
  std::vector<std::unique_ptr<Object>> children;
  std::vector<std::unique_ptr<Component>> components;
  std::uint32_t placementId = 0;
  std::string name;
  std::string tag;
  std::string templateName;
};

/// The object that a reference in a scene or template names, starting from the referring component's object: "." is
/// that object, "A/B" and "../C" are paths from it, "/A/B" is a path from the template's root or the scene's top, and
/// "#Name" (or "#Name/A") is the nearest object with that name.
Object& ResolveReference(const DataReader& reader);
[[noreturn]] void FailMissingComponent(const DataReader& reader, const std::type_info& type);

template <class T>
struct DataCodec<Ref<T>> {
  static void Read(const DataReader& reader, Ref<T>& to) {
    if (reader.IsNull()) {
      to = nullptr;
    } else if constexpr (std::is_same_v<T, Object>) {
      to = ResolveReference(reader);
    } else {
      to = ResolveReference(reader).Get<T>();
      if (!to) FailMissingComponent(reader, typeid(T));
    }
  }

  static void Copy(const Ref<T>& from, Ref<T>& to, const RefMap& map) {
    const auto copy = map.find(from.Get());
    to = copy == map.end() ? from : Ref<T>(static_cast<T*>(copy->second));
  }
};

}  // namespace df
