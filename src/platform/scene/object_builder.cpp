/*
 * Builds object trees from JSON in two passes. The first creates the objects, lays their keys over
 * them and queues each component entry in `pending`; the second drains that queue into the
 * components' fields, so a reference met there is looked up in the finished tree. The tree grows
 * in the workshop scene, held by `top` until it is handed over. The queue points into `readers`,
 * so what is kept there must last as long as the queue.
 */
#include "platform/scene/object_builder.h"

#include <cxxabi.h>

#include <map>

#include "platform/scene/layer_mask.h"
#include "platform/scene/template.h"
#include "platform/scene/world.h"

namespace df {
namespace {

// Made on the first call, so a key can be registered during static initialization. It stores
// views, so the text of a key must outlive the map.
std::map<std::string_view, ObjectBuilder::KeyHandler>& KeyHandlers() {
  static std::map<std::string_view, ObjectBuilder::KeyHandler> handlers;
  return handlers;
}

// Empty means no filter: then every component is read and an unknown key is an error.
PeerLocal<std::vector<std::string>> onlyComponents;

// Searches the origin's own tree first, then the tree of each ancestor in turn, so the search
// widens by one level until a name matches.
Ref<Object> FindNearest(const Object& origin, std::string_view name) {
  Ref<Object> found;
  for (const Object* scope = &origin; scope && !found; scope = scope->Parent()) found = scope->FindInTree(name);
  return found;
}

Ref<Object> Follow(Object& origin, std::string_view path) {
  if (path.starts_with('/')) return origin.Root().Find(path);
  if (!path.starts_with('#')) return origin.Find(path);
  // "#Lid/Hinge" gives 4, so the name is "Lid" and "/Hinge" is followed from there. With no slash,
  // the minimum turns npos into the length and the name runs to the end.
  const std::size_t slash = std::min(path.find('/'), path.size());
  const Ref<Object> named = FindNearest(origin, path.substr(1, slash - 1));
  return named ? named->Find(path.substr(slash)) : nullptr;
}

}  // namespace

Object& ResolveReference(const DataReader& reader) {
  if (!reader.origin) reader.Fail("only scenes and templates can refer to objects");
  const Ref<Object> found = Follow(*reader.origin, reader.String());
  if (!found) reader.Fail(fmt::format("there is no object \"{}\"", reader.String()));
  return *found;
}

void FailMissingComponent(const DataReader& reader, const std::type_info& type) {
  // The demangled name is allocated with malloc, so it must go back through free.
  const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                         &std::free);
  reader.Fail(fmt::format("\"{}\" has no {}", reader.String(), name.get()));
}

// False if the key is taken; the first handler then stays.
bool ObjectBuilder::RegisterKey(std::string_view key, KeyHandler handler) {
  return KeyHandlers().emplace(key, handler).second;
}

void ObjectBuilder::ReadOnly(std::vector<std::string> componentNames) { onlyComponents = std::move(componentNames); }

ObjectBuilder::ObjectBuilder(std::string file, Json document) : file(std::move(file)), document(std::move(document)) {
  // `this->` matters: the parameters hide the members and have been moved from.
  Keep(DataReader(this->document, this->file));
}

ObjectBuilder::~ObjectBuilder() {
  // Still set if building threw or the scene was not finished; BuildTemplate clears it on success.
  if (top) top->DestroyNow();
}

Object& ObjectBuilder::BuildTemplate(const std::string& templateName) {
  const DataReader& node = readers.front();
  top = Create(node, nullptr, 0);
  // "props/crate" gives "crate"; with no slash, npos + 1 wraps to 0 and the whole name is used.
  // Set before Apply, so a "name" key wins.
  top->name = templateName.substr(templateName.rfind('/') + 1);
  top->templateName = templateName;
  Apply(node, *top);
  while (!pending.empty()) ReadNextFields();
  return *std::exchange(top, nullptr);
}

bool ObjectBuilder::BuildScene(int objects) {
  if (!top) {
    readers.front().AllowOnly({"objects"});
    sceneObjects = &Keep(readers.front()["objects"]);
    top = Object::CreateIn(World::Current().Workshop(), nullptr, "");
  }
  // A root is built whole, so the budget can be overrun: with 10 left, a root of 25 objects leaves
  // -15 and the call ends.
  while (objects > 0 && nextRoot < sceneObjects->Size()) {
    const DataReader& node = Keep((*sceneObjects)[nextRoot++]);
    Object& root = Create(node, top.Get(), 0);
    Apply(node, root);
    root.ForEachInTree([&](Object& object) {
      object.placementId = ++placed;
      --objects;
    });
  }
  // Some budget is left only once the last root exists, so no field is read before that.
  for (; objects > 0 && !pending.empty(); --objects) ReadNextFields();
  return nextRoot < sceneObjects->Size() || !pending.empty();
}

// `layer` goes only to a plain object; a template's copy is not given it.
Object& ObjectBuilder::Create(const DataReader& node, Object* parent, int layer) {
  Scene& workshop = World::Current().Workshop();
  if (!node.Has("template")) {
    Object& object = Object::CreateIn(workshop, parent, "Object");
    object.layer = layer;
    return object;
  }
  const DataReader source = node["template"];
  const auto base = source.As<Template>();
  try {
    return base.Prototype().CopyInto(workshop, parent);
  } catch (const DataError& error) {
    source.Fail(error.what());
  }
}

void ObjectBuilder::Apply(const DataReader& node, Object& object) {
  // Read ahead of the other keys, wherever it is written, because "children" passes it on.
  if (node.Has("layer")) object.layer = static_cast<int>(node["layer"].Int(0, kLayerCount - 1));
  for (const Json::Member& member : node.Members()) {
    if (const auto key = KeyHandlers().find(member.key); key != KeyHandlers().end()) key->second(object, node[member]);
  }
  for (const Json::Member& member : node.Members()) {
    const std::string_view key = member.key;
    const DataReader value = node[member];
    if (key == "name") {
      object.name = value.String();
    } else if (key == "tag") {
      object.tag = value.String();
    } else if (key == "active") {
      object.activeSelf = value.Bool();
    } else if (key == "position") {
      object.SetLocalPosition(value.As<Vec3>());
    } else if (key == "rotation") {
      object.SetLocalRotation(value.As<Quat>());
    } else if (key == "scale") {
      object.SetLocalScale(value.As<Vec3>());
    } else if (key == "components") {
      // Kept because a queued entry points to its reader; a deque does not move its elements when
      // it grows at the end.
      const DataReader& all = Keep(value);
      for (const Json::Member& entry : all.Members()) ApplyComponents(Keep(all[entry]), entry.key, object);
    } else if (key == "children") {
      const DataReader& list = Keep(value);
      for (std::size_t i = 0; i < list.Size(); ++i) {
        const DataReader& child = Keep(list[i]);
        Apply(child, Create(child, &object, object.layer));
      }
    } else if (key != "template" && key != "layer" && key != "edit" && !KeyHandlers().contains(key)) {
      if (onlyComponents->empty()) value.Fail("no such field");
    }
  }
  // Comes last, so an edit can also reach children written in this same node.
  if (!node.Has("edit")) return;
  const DataReader& edits = Keep(node["edit"]);
  for (const Json::Member& edit : edits.Members()) {
    const Ref<Object> target = Follow(object, edit.key);
    // A path with ".." or a widening "#" search can lead out of this object, which is refused.
    if (!target || !target->IsWithin(object)) edits[edit].Fail("there is no such object");
    Apply(Keep(edits[edit]), *target);
  }
}

void ObjectBuilder::ApplyComponents(const DataReader& entry, std::string_view typeName, Object& object) {
  if (!onlyComponents->empty() && std::ranges::count(*onlyComponents, typeName) == 0) return;
  const ComponentType* type = ComponentType::Find(typeName);
  if (!type) entry.Fail("no such component");
  std::vector<Ref<Component>> inherited = object.GetAll<Component>();
  // Matches the exact class, so a component of a derived class is not taken for its base.
  std::erase_if(inherited, [type](const Ref<Component>& component) { return ComponentType::Of(*component) != type; });
  if (entry.IsNull()) {
    for (const Ref<Component>& component : inherited) component->DestroyNow();
    return;
  }
  const bool several = entry.Value().IsArray();
  for (std::size_t i = 0; i < (several ? entry.Size() : 1); ++i) {
    // Entries pair with inherited components by position: with two inherited and three entries,
    // the third gets a new component, and `back()` below is that one.
    if (i >= inherited.size()) object.Attach(type->create());
    pending.push_back(
        {i < inherited.size() ? inherited[i] : object.components.back().get(), several ? &Keep(entry[i]) : &entry});
  }
}

void ObjectBuilder::ReadNextFields() {
  // Taken first in, first out, so when two entries name the same field of one component, the later
  // one wins.
  const auto [component, source] = std::move(pending.front());
  pending.pop_front();
  // A null entry may have destroyed the component after its fields were queued.
  if (!component) return;
  DataReader fields = *source;
  // Set on a copy, so the kept reader is unchanged; references in the fields start from this
  // object.
  fields.origin = component->object;
  const TypeInfo& type = ComponentType::Of(*component)->describe();
  for (const Json::Member& member : fields.Members()) {
    if (member.key == "enabled") {
      component->enabled = fields[member].Bool();
    } else {
      // Gives the address of the complete object, which can differ from that of its Component
      // base.
      type.ReadField(fields[member], member.key, dynamic_cast<void*>(component.Get()));
    }
  }
}

}  // namespace df
