#pragma once

#include <array>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/curve.h"
#include "platform/core/data_reader.h"
#include "platform/core/enum_names.h"

// How each kind of value is written in data files and saves. To add a kind, specialise `DataCodec` with
//
//     static void Read(const DataReader&, T&);
//     static Json Write(const T&);                             // only if it goes into saves
//     static void Copy(const T& from, T& to, const RefMap&);   // only if assignment is not enough

namespace df {

class Referable;

/// While a template is copied: the copy of each object and component in it.
using RefMap = std::unordered_map<const Referable*, Referable*>;

template <class T>
Json ToJson(const T& value) {
  if constexpr (requires { DataCodec<T>::Write(value); }) {
    return DataCodec<T>::Write(value);
  } else {
    throw DataError("This kind of value cannot be saved");
  }
}

/// `source` names the value in error messages.
template <class T>
T FromJson(const Json& json, std::string_view source) {
  return DataReader(json, source).As<T>();
}

template <class T>
void CopyValue(const T& from, T& to, const RefMap& map) {
  if constexpr (requires { DataCodec<T>::Copy(from, to, map); }) {
    DataCodec<T>::Copy(from, to, map);
  } else {
    to = from;
  }
}

/// A copy that shares no record with the original.
template <class T>
T DeepCopy(const T& from) {
  T to{};
  CopyValue(from, to, {});
  return to;
}

template <class T>
struct Erased {
  static void Read(const DataReader& reader, void* value) { reader.Read(*static_cast<T*>(value)); }
  static Json Write(const void* value) { return ToJson(*static_cast<const T*>(value)); }
  static void Copy(const void* from, void* to, const RefMap& map) {
    CopyValue(*static_cast<const T*>(from), *static_cast<T*>(to), map);
  }
};

// NOLINTBEGIN(bugprone-macro-parentheses): the argument is a type
#define DECLARE_DATA_CODEC(Value)                          \
  template <>                                              \
  struct DataCodec<Value> {                                \
    static void Read(const DataReader& reader, Value& to); \
    static Json Write(const Value& value);                 \
  }
// NOLINTEND(bugprone-macro-parentheses)

DECLARE_DATA_CODEC(bool);
DECLARE_DATA_CODEC(float);
DECLARE_DATA_CODEC(double);
DECLARE_DATA_CODEC(std::string);
DECLARE_DATA_CODEC(Json);
DECLARE_DATA_CODEC(Vec2);  // [x, y], or one number for both; likewise the next three
DECLARE_DATA_CODEC(Vec3);
DECLARE_DATA_CODEC(Vec4);
DECLARE_DATA_CODEC(IVec2);
DECLARE_DATA_CODEC(Quat);  // [pitch, yaw, roll], or [x, y, z, w]
DECLARE_DATA_CODEC(Color);
DECLARE_DATA_CODEC(ColorBytes);
DECLARE_DATA_CODEC(UtcTime);  // microseconds since 1970

template <std::integral T>
struct DataCodec<T> {
  static void Read(const DataReader& reader, T& to) {
    constexpr auto kMax = std::min<std::uint64_t>(std::numeric_limits<T>::max(), INT64_MAX);
    to = static_cast<T>(reader.Int(std::numeric_limits<T>::min(), kMax));
  }
  static Json Write(T value) { return value; }
};

/// The index among `names` of the enumerator that the data gives by name or by number.
int ReadEnumerator(const DataReader& reader, std::span<const std::string_view> names);

template <class T>
requires std::is_enum_v<T>
struct DataCodec<T> {
  static void Read(const DataReader& reader, T& to) {
    to = static_cast<T>(enum_detail::kFirst + ReadEnumerator(reader, enum_detail::kNames<T>));
  }
  static Json Write(T value) { return static_cast<int>(value); }
};

template <class T>
struct DataCodec<std::vector<T>> {
  static void Read(const DataReader& reader, std::vector<T>& to) {
    to.clear();
    for (std::size_t i = 0; i < reader.Size(); ++i) to.push_back(reader[i].As<T>());
  }

  static Json Write(const std::vector<T>& values) {
    Json::Array elements;
    for (const T& value : values) elements.push_back(ToJson(value));
    return elements;
  }

  static void Copy(const std::vector<T>& from, std::vector<T>& to, const RefMap& map) {
    to.clear();
    for (const T& original : from) {
      T copy{};
      CopyValue(original, copy, map);
      to.push_back(std::move(copy));
    }
  }
};

template <class T, std::size_t Count>
struct DataCodec<std::array<T, Count>> {
  static void Read(const DataReader& reader, std::array<T, Count>& to) {
    if (reader.Size() != Count) reader.Fail("expected " + std::to_string(Count) + " elements");
    for (std::size_t i = 0; i < Count; ++i) reader[i].Read(to[i]);
  }

  static Json Write(const std::array<T, Count>& values) { return ToJson(std::vector<T>(values.begin(), values.end())); }

  static void Copy(const std::array<T, Count>& from, std::array<T, Count>& to, const RefMap& map) {
    for (std::size_t i = 0; i < Count; ++i) CopyValue(from[i], to[i], map);
  }
};

/// An object. Keys are texts, whole numbers or enumerators.
template <class Key, class T>
struct DataCodec<std::map<Key, T>> {
  static void Read(const DataReader& reader, std::map<Key, T>& to) {
    to.clear();
    for (const Json::Member& member : reader.Members()) reader[member].Read(to[ReadKey(reader[member], member.key)]);
  }

  static Json Write(const std::map<Key, T>& values) {
    Json::Members members;
    for (const auto& [key, value] : values) members.push_back({WriteKey(key), ToJson(value)});
    return members;
  }

  static void Copy(const std::map<Key, T>& from, std::map<Key, T>& to, const RefMap& map) {
    to.clear();
    for (const auto& [key, value] : from) CopyValue(value, to[key], map);
  }

 private:
  static Key ReadKey(const DataReader& reader, const std::string& text) {
    if constexpr (std::is_same_v<Key, std::string>) {
      return text;
    } else if constexpr (std::is_enum_v<Key>) {
      return FromJson<Key>(text, reader.Place());
    } else {
      const bool numeric = !text.empty() && text.find_first_not_of("-0123456789") == text.npos;
      return FromJson<Key>(numeric ? Json::Parse(text) : Json(text), reader.Place());
    }
  }

  static std::string WriteKey(const Key& key) {
    if constexpr (std::is_same_v<Key, std::string>) {
      return key;
    } else if constexpr (std::is_enum_v<Key>) {
      return std::string(EnumName(key));
    } else {
      return std::to_string(key);
    }
  }
};

/// The value, or null. `Make` gives a holder with a default value in it.
template <class Holder, Holder (*Make)()>
struct NullableCodec {
  static void Read(const DataReader& reader, Holder& to) {
    if (reader.IsNull()) return to.reset();
    if (!to) to = Make();
    reader.Read(*to);
  }

  static Json Write(const Holder& value) { return value ? ToJson(*value) : Json(); }

  static void Copy(const Holder& from, Holder& to, const RefMap& map) {
    to = from ? Make() : Holder();
    if (from) CopyValue(*from, *to, map);
  }
};

template <class T>
std::optional<T> MakeOptional() {
  return T{};
}

template <class T>
std::shared_ptr<T> MakeShared() {
  return std::make_shared<T>();
}

template <class T>
struct DataCodec<std::optional<T>> : NullableCodec<std::optional<T>, MakeOptional<T>> {};

template <class T>
struct DataCodec<std::shared_ptr<T>> : NullableCodec<std::shared_ptr<T>, MakeShared<T>> {};

template <class T>
struct DataCodec<KeyCurve<T>> {
  static void Read(const DataReader& reader, KeyCurve<T>& to) {
    to.keys.clear();
    if (!reader.Value().IsArray() || (reader.Size() > 0 && !reader[0].Value().IsArray())) {
      return to.keys.push_back({0, reader.As<T>()});
    }
    for (std::size_t i = 0; i < reader.Size(); ++i) {
      const DataReader key = reader[i];
      to.keys.push_back({key[0].As<float>(), key[1].As<T>()});
      if (i > 0 && to.keys[i].time < to.keys[i - 1].time) key.Fail("times must rise");
    }
  }
};

}  // namespace df
