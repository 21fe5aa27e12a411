#pragma once

#include <typeinfo>

#include "platform/net/wire.h"

namespace df {

/// Chooses the values of a made-up message, so that a tool can send any remote call without knowing its kinds. It may
/// choose extremes, and counts that do not match what follows.
class WireSource {
 public:
  virtual ~WireSource() = default;

  virtual std::int64_t Integer() = 0;
  virtual double Real() = 0;
  virtual bool Chance() = 0;
  virtual std::string Text() = 0;

  /// The count that an array announces; at most `kMostElements` follow it.
  virtual int Count() = 0;

  /// A real value of that kind to start from, or null. Each field of a record is kept or chosen anew.
  virtual const void* Basis(const std::type_info&) { return nullptr; }

  static constexpr int kMostElements = 24;
  static constexpr int kDeepest = 2 * WireReader::kMaxNesting;

  /// Past this many records and elements in one message only nulls and empty arrays follow.
  static constexpr int kMostParts = 64;

  /// Call before each message.
  void Begin() { depth = parts = 0; }

  int depth = 0;
  int parts = 0;
};

/// `static void Write(WireWriter&, WireSource&, const T* basis)` for each kind that has a `WireCodec`.
template <class T>
struct WireSample;

template <class T>
void WriteSample(WireWriter& writer, WireSource& source, const T* basis = nullptr) {
  if (!basis) basis = static_cast<const T*>(source.Basis(typeid(T)));
  WireSample<T>::Write(writer, source, basis);
}

template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T>
struct WireSample<T> {
  static void Write(WireWriter& writer, WireSource& source, const T* basis) {
    if (basis && source.Chance()) return writer.Write(*basis);
    if constexpr (std::is_same_v<T, bool>) {
      writer.Write(source.Chance());
    } else if constexpr (std::is_floating_point_v<T>) {
      writer.Write(static_cast<T>(source.Real()));
    } else {  // integers and enumerations
      writer.Write(static_cast<T>(source.Integer()));
    }
  }
};

template <int Length>
struct WireSample<glm::vec<Length, float>> {
  static void Write(WireWriter& writer, WireSource& source, const glm::vec<Length, float>*) {
    for (int i = 0; i < Length; ++i) writer.Write(static_cast<float>(source.Real()));
  }
};

template <>
struct WireSample<Quat> {
  static void Write(WireWriter& writer, WireSource& source, const Quat*) { writer.Fixed(source.Integer(), 4); }
};

template <>
struct WireSample<ColorBytes> {
  static void Write(WireWriter& writer, WireSource& source, const ColorBytes*) { writer.Fixed(source.Integer(), 4); }
};

template <>
struct WireSample<PreciseTick> {
  static void Write(WireWriter& writer, WireSource& source, const PreciseTick* basis) {
    writer.Write(basis && source.Chance() ? basis->tick : static_cast<std::uint32_t>(source.Integer()));
    writer.Write(source.Real());
  }
};

template <>
struct WireSample<std::string> {
  static void Write(WireWriter& writer, WireSource& source, const std::string* basis) {
    writer.Write(basis && source.Chance() ? *basis : source.Text());
  }
};

template <>
struct WireSample<std::optional<std::string>> {
  static void Write(WireWriter& writer, WireSource& source, const std::optional<std::string>*) {
    source.Chance() ? writer.Write(-1) : writer.Write(source.Text());
  }
};

template <class T>
struct WireSample<std::vector<T>> {
  static void Write(WireWriter& writer, WireSource& source, const std::vector<T>* basis) {
    if (basis && source.Chance()) {
      writer.Write(static_cast<int>(basis->size()));
      for (const T& element : *basis) WriteSample(writer, source, &element);
      return;
    }
    const int count = source.Count();
    writer.Write(count);
    const int written =
        std::clamp(count, 0, std::max(0, std::min(WireSource::kMostElements, WireSource::kMostParts - source.parts)));
    source.parts += written;
    for (int i = 0; i < written; ++i) WriteSample<T>(writer, source);
  }
};

template <class T>
struct WireSample<std::optional<std::vector<T>>> {
  static void Write(WireWriter& writer, WireSource& source, const std::optional<std::vector<T>>* basis) {
    if (source.Chance() && !(basis && *basis)) return writer.Write(-1);
    WireSample<std::vector<T>>::Write(writer, source, basis && *basis ? &**basis : nullptr);
  }
};

template <class Key, class T>
struct WireSample<std::map<Key, T>> {
  static void Write(WireWriter& writer, WireSource& source, const std::map<Key, T>*) {
    const int count = source.Count();
    writer.Write(count);
    const int written =
        std::clamp(count, 0, std::max(0, std::min(WireSource::kMostElements, WireSource::kMostParts - source.parts)));
    source.parts += written;
    for (int i = 0; i < written; ++i) {
      WriteSample<Key>(writer, source);
      WriteSample<T>(writer, source);
    }
  }
};

template <class T>
struct WireSample<std::optional<T>> {
  static void Write(WireWriter& writer, WireSource& source, const std::optional<T>* basis) {
    const bool none = basis ? !*basis && source.Chance() : source.Chance();
    writer.Write(none);
    if (!none) WriteSample(writer, source, basis && *basis ? &**basis : nullptr);
  }
};

/// Past `kDeepest` only nulls follow, which still nests deeper than a reader takes.
template <class T>
struct WireSample<std::shared_ptr<T>> {
  static void Write(WireWriter& writer, WireSource& source, const std::shared_ptr<T>* basis) {
    const bool none = source.depth >= WireSource::kDeepest || source.parts >= WireSource::kMostParts ||
                      (basis ? !*basis && source.Chance() : source.Chance());
    writer.Write(none);
    if (none) return;
    ++source.depth;
    ++source.parts;
    WriteSample(writer, source, basis && *basis ? basis->get() : nullptr);
    --source.depth;
  }
};

namespace wire_detail {

template <class Record>
struct FieldSampler {
  template <class Value>
  void Field(std::string_view, Value Record::*member) {
    WriteSample(writer, source, basis ? &(basis->*member) : nullptr);
  }
  WireWriter& writer;
  WireSource& source;
  const Record* basis;
};

}  // namespace wire_detail

template <class T>
requires requires(wire_detail::FieldReader<T>& fields) { T::Describe(fields); }
struct WireSample<T> {
  static void Write(WireWriter& writer, WireSource& source, const T* basis) {
    wire_detail::FieldSampler<T> fields{writer, source, basis};
    T::Describe(fields);
  }
};

/// The arguments of a call, one after another.
template <class... Args>
void WriteSamples(WireWriter& writer, WireSource& source) {
  (WriteSample<Args>(writer, source), ...);
}

}  // namespace df
