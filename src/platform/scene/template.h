#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace df {

/// Names a file "templates/<name>.json" that describes one object (see `ObjectBuilder`). Each peer loads it on first
/// use. Data writes it as the name, and the file must exist.
class Template {
 public:
  Template() = default;
  explicit Template(std::string name) : name(std::move(name)) {}

  /// The names of all templates, sorted.
  static std::vector<std::string> Available();

  const std::string& Name() const { return name; }
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const Template&) const = default;

  /// The original, which never wakes. Read it; do not change it. Wrong data raises `DataError`.
  const Object& Prototype() const;

  Object& Instantiate(Object* parent = nullptr) const { return Prototype().Instantiate(parent); }
  Object& Instantiate(Vec3 position, Quat rotation, Object* parent = nullptr) const {
    return Prototype().Instantiate(position, rotation, parent);
  }

 private:
  std::string name;
};

template <>
struct DataCodec<Template> {
  static void Read(const DataReader& reader, Template& to);
};

}  // namespace df
