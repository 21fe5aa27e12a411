#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"

namespace df {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

/// The message cannot be read and is dropped.
class WireError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// How a kind of value travels: `static void Write(WireWriter&, const T&)` and `static T Read(WireReader&)`.
template <class T>
struct WireCodec;

class WireWriter {
 public:
  template <class T>
  void Write(const T& value) {
    WireCodec<T>::Write(*this, value);
  }

  void Byte(std::uint8_t value) { bytes.push_back(value); }
  void Raw(ByteView view) { bytes.insert(bytes.end(), view.begin(), view.end()); }

  /// `size` bytes, the lowest first.
  void Fixed(std::uint64_t value, int size);

  /// One to nine bytes, the fewer the smaller the number.
  void Packed(std::uint64_t value);

  /// Bytes behind their length, so that a reader can skip them.
  void Block(ByteView view);

  Bytes bytes;
};

/// Reads bytes that may be hostile: whatever is cut off, too long, too deep or not finite raises `WireError`.
class WireReader {
 public:
  static constexpr int kMaxNesting = 8;

  explicit WireReader(ByteView bytes) : rest(bytes) {}

  template <class T>
  T Read() {
    return WireCodec<T>::Read(*this);
  }

  /// The same for a record that may hold others of its kind.
  template <class T>
  T ReadNested() {
    if (++depth > kMaxNesting) throw WireError("records are nested too deeply");
    T value = Read<T>();
    --depth;
    return value;
  }

  std::uint8_t Byte() { return Raw(1)[0]; }
  ByteView Raw(std::size_t size);
  std::uint64_t Fixed(int size);
  std::uint64_t Packed();
  WireReader Block() { return WireReader(Raw(Packed())); }

  /// An array's count, which cannot exceed the bytes that remain; -1 for null.
  int Count();

  std::size_t Remaining() const { return rest.size(); }
  void ExpectEnd() const;

 private:
  ByteView rest;
  int depth = 0;
};

/// A network tick and how far the next one has come.
struct PreciseTick {
  std::uint32_t tick = 0;
  double fraction = 0;
};

#define DECLARE_WIRE_CODEC(Value)                              \
  template <>                                                  \
  struct WireCodec<Value> {                                    \
    static void Write(WireWriter& writer, const Value& value); \
    static Value Read(WireReader& reader);                     \
  }

DECLARE_WIRE_CODEC(bool);
DECLARE_WIRE_CODEC(std::uint8_t);
DECLARE_WIRE_CODEC(int);
DECLARE_WIRE_CODEC(std::uint32_t);
DECLARE_WIRE_CODEC(float);
DECLARE_WIRE_CODEC(double);
DECLARE_WIRE_CODEC(Vec2);
DECLARE_WIRE_CODEC(Vec3);
DECLARE_WIRE_CODEC(Quat);  // in 32 bits, good to a quarter of a degree
DECLARE_WIRE_CODEC(ColorBytes);
DECLARE_WIRE_CODEC(PreciseTick);
DECLARE_WIRE_CODEC(std::optional<std::string>);
DECLARE_WIRE_CODEC(std::string);  // reads null as empty

template <class T>
requires std::is_enum_v<T>
struct WireCodec<T> {
  static void Write(WireWriter& writer, T value) { writer.Write(static_cast<int>(value)); }
  static T Read(WireReader& reader) { return static_cast<T>(reader.Read<int>()); }
};

/// Reads null as empty.
template <class T>
struct WireCodec<std::vector<T>> {
  static void Write(WireWriter& writer, const std::vector<T>& values) {
    writer.Write(static_cast<int>(values.size()));
    for (const T& value : values) writer.Write(value);
  }

  static std::vector<T> Read(WireReader& reader) { return ReadElements(reader, reader.Count()); }

  static std::vector<T> ReadElements(WireReader& reader, int count) {
    std::vector<T> values;
    for (int i = 0; i < count; ++i) values.push_back(reader.Read<T>());
    return values;
  }
};

template <class T>
struct WireCodec<std::optional<std::vector<T>>> {
  static void Write(WireWriter& writer, const std::optional<std::vector<T>>& values) {
    values ? writer.Write(*values) : writer.Write(-1);
  }

  static std::optional<std::vector<T>> Read(WireReader& reader) {
    const int count = reader.Count();
    if (count < 0) return std::nullopt;
    return WireCodec<std::vector<T>>::ReadElements(reader, count);
  }
};

template <class Key, class T>
struct WireCodec<std::map<Key, T>> {
  static void Write(WireWriter& writer, const std::map<Key, T>& values) {
    writer.Write(static_cast<int>(values.size()));
    for (const auto& [key, value] : values) {
      writer.Write(key);
      writer.Write(value);
    }
  }

  static std::map<Key, T> Read(WireReader& reader) {
    std::map<Key, T> values;
    for (int count = reader.Count(); count > 0; --count) {
      T& value = values[reader.Read<Key>()];
      value = reader.Read<T>();
    }
    return values;
  }
};

/// A flag that is set for "none", then the value.
template <class T>
struct WireCodec<std::optional<T>> {
  static void Write(WireWriter& writer, const std::optional<T>& value) {
    writer.Write(!value);
    if (value) writer.Write(*value);
  }

  static std::optional<T> Read(WireReader& reader) {
    return reader.Read<bool>() ? std::nullopt : std::optional(reader.Read<T>());
  }
};

template <class T>
struct WireCodec<std::shared_ptr<T>> {
  static void Write(WireWriter& writer, const std::shared_ptr<T>& record) {
    writer.Write(!record);
    if (record) writer.Write(*record);
  }

  static std::shared_ptr<T> Read(WireReader& reader) {
    return reader.Read<bool>() ? nullptr : std::make_shared<T>(reader.ReadNested<T>());
  }
};

namespace wire_detail {

template <class Record>
struct FieldWriter {
  template <class Value>
  void Field(std::string_view, Value Record::*member) {
    writer.Write(record.*member);
  }
  WireWriter& writer;
  const Record& record;
};

template <class Record>
struct FieldReader {
  template <class Value>
  void Field(std::string_view, Value Record::*member) {
    record.*member = reader.Read<Value>();
  }
  WireReader& reader;
  Record& record;
};

}  // namespace wire_detail

/// A record whose `static void Describe(auto& type)` is in its header travels as its fields, in that order.
template <class T>
requires requires(wire_detail::FieldReader<T>& fields) { T::Describe(fields); }
struct WireCodec<T> {
  static void Write(WireWriter& writer, const T& record) {
    wire_detail::FieldWriter<T> fields{writer, record};
    T::Describe(fields);
  }

  static T Read(WireReader& reader) {
    T record{};
    wire_detail::FieldReader<T> fields{reader, record};
    T::Describe(fields);
    return record;
  }
};

template <class... Values>
Bytes Encode(const Values&... values) {
  WireWriter writer;
  (writer.Write(values), ...);
  return std::move(writer.bytes);
}

}  // namespace df
