#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace df {

/// A list of calls that scene data binds to named operations (see `Type::Operation`):
///
///     [{"target": "#Gate", "call": "Door.Open"},
///      {"target": "#Lamp", "call": "SetActive", "argument": true},
///      {"call": "DayNightManager.SetBunker"}]
///
/// "call" is a class of component and its operation; every component has "SetEnabled", and the object itself
/// "SetActive". Without a target the call goes to the first such component in any scene. Without an argument the
/// operation gets the one that the event is fired with.
class SceneEvent {
 public:
  void operator()(const Argument& argument = {}) const;

 private:
  friend struct DataCodec<SceneEvent>;

  struct Binding {
    void Call(const Argument& given) const;

    Ref<Object> target;
    bool anywhere = false;
    const ComponentType* type = nullptr;
    std::string operation;
    Argument constant;
  };

  std::vector<Binding> bindings;
};

template <>
struct DataCodec<SceneEvent> {
  static void Read(const DataReader& reader, SceneEvent& to);
  static void Copy(const SceneEvent& from, SceneEvent& to, const RefMap& map);
};

/// True or false, a number or a text.
template <>
struct DataCodec<Argument> {
  static void Read(const DataReader& reader, Argument& to);
};

}  // namespace df
