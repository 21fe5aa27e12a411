#pragma once

#include <deque>
#include <string>

#include "platform/core/data_reader.h"
#include "platform/scene/component.h"

namespace df {

/// Turns a template's or a scene's JSON into sleeping objects. An object is written as
///
///     {
///       "template": "props/crate",             // start from a copy of that, and lay the rest over it
///       "name": "Crate", "tag": "Wood", "layer": 10, "active": false,
///       "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": 2,
///       "components": {
///         "Bell": {"restTime": 3, "source": "#Clapper", "enabled": false},   // added, or laid over the inherited one
///         "BoxCollider": [{...}, {...}],                                     // several of one class
///         "Light": null                                                      // drops the inherited one
///       },
///       "children": [{...}],                   // added after the inherited ones
///       "edit": {"Lid/Hinge": {...}, "#Lock": {...}}   // laid over objects below that are already there
///     }
///
/// A layer that an object names passes to the children written inside it. Fields are read once every object exists, so
/// references may point anywhere in the file.
class ObjectBuilder {
 public:
  /// Lets another folder add a key to the form above. Its handler runs after "template" and before the other keys, and
  /// may add components and children.
  using KeyHandler = void (*)(Object& object, const DataReader& value);
  static bool RegisterKey(std::string_view key, KeyHandler handler);

  /// For a tool that knows only some classes: from now on this peer passes over every other component, and over keys
  /// that nobody has registered.
  static void ReadOnly(std::vector<std::string> componentNames);

  ObjectBuilder(std::string file, Json document);
  ObjectBuilder(const ObjectBuilder&) = delete;
  ~ObjectBuilder();

  /// Builds a file that is one object. The caller takes it over.
  Object& BuildTemplate(const std::string& templateName);

  /// Builds about `objects` more objects of a file that lists them, and tells whether there is more to do.
  bool BuildScene(int objects);

  /// Holds the scene's objects until they are moved out of it.
  Object& Result() const { return *top; }

 private:
  struct PendingFields {
    Ref<Component> component;
    const DataReader* fields;
  };

  const DataReader& Keep(const DataReader& reader) { return readers.emplace_back(reader); }
  Object& Create(const DataReader& node, Object* parent, int layer);
  void Apply(const DataReader& node, Object& object);
  void ApplyComponents(const DataReader& entry, std::string_view typeName, Object& object);
  void ReadNextFields();

  std::string file;
  Json document;
  std::deque<DataReader> readers;
  std::deque<PendingFields> pending;
  const DataReader* sceneObjects = nullptr;
  Ref<Object> top;
  std::size_t nextRoot = 0;
  std::uint32_t placed = 0;
};

}  // namespace df
