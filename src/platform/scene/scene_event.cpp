/*
 * Turns scene data into a list of bound calls and carries them out when the event fires. Reading
 * checks the component class and operation up front, so a wrong name fails at load and not at the
 * first firing. The component itself is looked up anew for each call, on the target or among the
 * active objects, and a call that finds none is dropped.
 */
#include "platform/scene/scene_event.h"

#include "platform/scene/scene.h"

namespace df {
namespace {

Ref<Component> ComponentOn(const Object& object, const ComponentType& type) {
  for (const auto& component : object.Components()) {
    const Component& each = *component;
    // Compares exact classes: a component derived from the wanted one does not match.
    if (typeid(each) == *type.id) return *component;
  }
  return nullptr;
}

Ref<Component> ComponentAnywhere(const ComponentType& type) {
  Ref<Component> found;
  for (const Ref<Object>& root : Scenes::Roots()) {
    root->ForEachInTree([&](const Object& object) {
      if (!found && object.Active()) found = ComponentOn(object, type);
    });
  }
  return found;
}

}  // namespace

void SceneEvent::operator()(const Argument& argument) const {
  for (const Binding& binding : bindings) Guarded([&] { binding.Call(argument); });
}

void SceneEvent::Binding::Call(const Argument& given) const {
  if (!target && !anywhere) return;
  const Argument& argument = std::holds_alternative<std::monostate>(constant) ? given : constant;
  // A binding without a type is a "SetActive" call. `std::get` throws if the argument is not a
  // bool, as when neither the data nor the firing gives one.
  if (!type) return target->SetActive(std::get<bool>(argument));
  const Ref<Component> component = anywhere ? ComponentAnywhere(*type) : ComponentOn(*target, *type);
  if (!component) return;
  if (operation == "SetEnabled") return component->SetEnabled(std::get<bool>(argument));
  component->CallOperation(operation, argument);
}

void DataCodec<SceneEvent>::Read(const DataReader& reader, SceneEvent& to) {
  to.bindings.clear();
  for (std::size_t i = 0; i < reader.Size(); ++i) {
    const DataReader entry = reader[i];
    entry.AllowOnly({"target", "call", "argument"});
    SceneEvent::Binding& binding = to.bindings.emplace_back();
    binding.constant = entry.Get("argument", Argument());

    const DataReader call = entry["call"];
    const std::string& name = call.String();
    binding.anywhere = name != "SetActive" && !entry.Has("target");
    if (!binding.anywhere) binding.target = ResolveReference(entry["target"]);
    if (name == "SetActive") continue;

    // "Door.Open" splits at 4 into "Door" and "Open". Without a dot both parts are the whole name,
    // since npos + 1 is 0.
    const std::size_t dot = name.find('.');
    binding.type = ComponentType::Find(name.substr(0, dot));
    binding.operation = name.substr(dot + 1);
    if (!binding.type) call.Fail("no such component");
    if (binding.operation != "SetEnabled" && !binding.type->describe().FindOperation(binding.operation)) {
      call.Fail("no such operation");
    }
    if (binding.target && !ComponentOn(*binding.target, *binding.type)) call.Fail("the target has no such component");
  }
}

void DataCodec<SceneEvent>::Copy(const SceneEvent& from, SceneEvent& to, const RefMap& map) {
  to = from;
  // The handle is copied first, so that source and destination are not the same variable.
  for (SceneEvent::Binding& binding : to.bindings) CopyValue(Ref(binding.target), binding.target, map);
}

void DataCodec<Argument>::Read(const DataReader& reader, Argument& to) {
  const Json& value = reader.Value();
  // Whole numbers are tested before other numbers, so 3 becomes an int and 3.5 a float.
  if (value.IsBool()) {
    to = reader.Bool();
  } else if (value.IsInt()) {
    to = reader.As<int>();
  } else if (value.IsNumber()) {
    to = reader.As<float>();
  } else {
    to = reader.String();
  }
}

}  // namespace df
