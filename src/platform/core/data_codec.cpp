/*
 * Reads and writes the basic values of data files and saves. Readers may accept several forms,
 * while each writer gives one that its reader takes back. Vectors share two templates, and
 * rotations and colours build on the vector forms. `ReadEnumerator` serves all enums by returning
 * an index, which its caller turns into the enumerator.
 */
#include "platform/core/data_codec.h"

#include <fmt/format.h>

#include <algorithm>

namespace df {
namespace {

template <class Vector>
void ReadVector(const DataReader& reader, Vector& to) {
  using Scalar = typename Vector::value_type;
  // One number fills every component: 2 read as a `Vec3` gives (2, 2, 2).
  if (reader.Value().IsNumber()) {
    to = Vector(reader.As<Scalar>());
    return;
  }
  // The array codec checks the count, so two numbers for a `Vec3` are an error.
  const auto parts = reader.As<std::array<Scalar, Vector::length()>>();
  for (int i = 0; i < Vector::length(); ++i) to[i] = parts[i];
}

template <class Vector>
Json WriteVector(const Vector& value) {
  Json parts;
  for (int i = 0; i < Vector::length(); ++i) parts.Push(value[i]);
  return parts;
}

}  // namespace

void DataCodec<bool>::Read(const DataReader& reader, bool& to) { to = reader.Bool(); }
void DataCodec<float>::Read(const DataReader& reader, float& to) { to = static_cast<float>(reader.Number()); }
void DataCodec<double>::Read(const DataReader& reader, double& to) { to = reader.Number(); }
void DataCodec<std::string>::Read(const DataReader& reader, std::string& to) { to = reader.String(); }
void DataCodec<Json>::Read(const DataReader& reader, Json& to) { to = reader.Value(); }
void DataCodec<Vec2>::Read(const DataReader& reader, Vec2& to) { ReadVector(reader, to); }
void DataCodec<Vec3>::Read(const DataReader& reader, Vec3& to) { ReadVector(reader, to); }
void DataCodec<Vec4>::Read(const DataReader& reader, Vec4& to) { ReadVector(reader, to); }
void DataCodec<IVec2>::Read(const DataReader& reader, IVec2& to) { ReadVector(reader, to); }

void DataCodec<Quat>::Read(const DataReader& reader, Quat& to) {
  if (reader.Size() == 4) {
    const auto parts = reader.As<Vec4>();
    // Data puts w last, but the constructor takes it first. Normalising makes up for rounded
    // numbers in the data, since a rotation needs unit length.
    to = glm::normalize(Quat(parts.w, parts.x, parts.y, parts.z));
  } else {
    to = FromEuler(reader.As<Vec3>());
  }
}

void DataCodec<Color>::Read(const DataReader& reader, Color& to) {
  if (reader.Value().IsArray()) {
    // Three numbers mean an opaque colour.
    const Vec4 parts = reader.Size() == 3 ? Vec4(reader.As<Vec3>(), 1) : reader.As<Vec4>();
    to = {parts.r, parts.g, parts.b, parts.a};
    return;
  }
  const std::optional<Color> color = Color::FromHex(reader.String());
  if (!color) reader.Fail("expected a colour like \"#rrggbb\" or \"#rrggbbaa\"");
  to = *color;
}

void DataCodec<ColorBytes>::Read(const DataReader& reader, ColorBytes& to) {
  // Going through `Color` accepts the same forms, numbers from 0 to 1 included.
  to = ColorBytes::From(reader.As<Color>());
}

void DataCodec<UtcTime>::Read(const DataReader& reader, UtcTime& to) {
  to = UtcTime(UtcTime::duration(reader.As<std::int64_t>()));
}

Json DataCodec<bool>::Write(const bool& value) { return value; }
Json DataCodec<float>::Write(const float& value) { return value; }
Json DataCodec<double>::Write(const double& value) { return value; }
Json DataCodec<std::string>::Write(const std::string& value) { return value; }
Json DataCodec<Json>::Write(const Json& value) { return value; }
Json DataCodec<Vec2>::Write(const Vec2& value) { return WriteVector(value); }
Json DataCodec<Vec3>::Write(const Vec3& value) { return WriteVector(value); }
Json DataCodec<Vec4>::Write(const Vec4& value) { return WriteVector(value); }
Json DataCodec<IVec2>::Write(const IVec2& value) { return WriteVector(value); }
// The four-element order that `Read` expects, which avoids a detour through angles.
Json DataCodec<Quat>::Write(const Quat& value) { return WriteVector(Vec4(value.x, value.y, value.z, value.w)); }
Json DataCodec<Color>::Write(const Color& value) { return WriteVector(value.Rgba()); }
// Hex keeps each byte exactly: 128 is written as "80" and read back as 128.
Json DataCodec<ColorBytes>::Write(const ColorBytes& value) { return value.ToColor().ToHex(); }
Json DataCodec<UtcTime>::Write(const UtcTime& value) { return value.time_since_epoch().count(); }

int ReadEnumerator(const DataReader& reader, std::span<const std::string_view> names) {
  const Json& value = reader.Value();
  std::vector<std::string_view> choices;
  for (int i = 0; i < std::ssize(names); ++i) {
    // An empty name marks a number without an enumerator. It can be neither chosen nor offered in
    // the message, but still counts as an index.
    if (names[i].empty()) continue;
    // Numbers in data are the enumerators' values, not indices: if `kFirst` were -1, the number 2
    // would match index 3.
    if (value.IsInt() ? value.AsInt() == enum_detail::kFirst + i : reader.String() == names[i]) return i;
    choices.push_back(names[i]);
  }
  reader.Fail(fmt::format("{} is not one of {}", value.Dump(), fmt::join(choices, ", ")));
}

}  // namespace df
