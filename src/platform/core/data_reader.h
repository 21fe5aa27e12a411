#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/json.h"

namespace df {

class Object;

template <class T>
struct DataCodec;

/// A place in a data file. Whatever is wrong there raises a `DataError` with the file, the place and the reason.
/// A reader borrows from the JSON and from the reader it came from, so keep it no longer than those.
class DataReader {
 public:
  DataReader(const Json& value, std::string_view file) : value(&value), key(file) {}

  const Json& Value() const { return *value; }
  bool IsNull() const { return value->IsNull(); }
  [[noreturn]] void Fail(std::string_view reason) const;

  /// "file: a.b[2]".
  std::string Place() const;

  bool Bool() const;
  std::int64_t Int(std::int64_t min, std::int64_t max) const;
  double Number() const;
  const std::string& String() const;

  std::size_t Size() const;
  DataReader operator[](std::size_t index) const;

  bool Has(std::string_view name) const { return value->Find(name) != nullptr; }
  DataReader operator[](std::string_view name) const;
  const Json::Members& Members() const;
  DataReader operator[](const Json::Member& member) const { return {member.value, *this, member.key, 0}; }

  /// Fails on a member that is not listed.
  void AllowOnly(std::initializer_list<std::string_view> names) const;

  /// Reads over `target`: the fields of a record that the data leaves out keep their values.
  template <class T>
  void Read(T& target) const {
    DataCodec<T>::Read(*this, target);
  }

  template <class T>
  T As() const {
    T result{};
    Read(result);
    return result;
  }

  /// The member, or `fallback` when it is left out.
  template <class T>
  T Get(std::string_view name, T fallback) const {
    if (Has(name)) (*this)[name].Read(fallback);
    return fallback;
  }

  /// In a scene or template: the object whose component is being read, which references start from.
  Object* origin = nullptr;

 private:
  DataReader(const Json& value, const DataReader& parent, std::string_view key, std::size_t index)
      : origin(parent.origin), value(&value), parent(&parent), key(key), index(index) {}

  void Expect(bool matches, const char* kind) const;

  const Json* value;
  const DataReader* parent = nullptr;
  std::string_view key;
  std::size_t index = 0;
};

}  // namespace df
