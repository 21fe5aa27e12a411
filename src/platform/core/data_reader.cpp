/*
 * Readers form a chain: a child made by indexing points back to its parent, and `Place` walks that
 * chain only when asked, as `Fail` does. Typed getters test the kind first, so a mismatch is
 * reported with its place rather than by the bare `Json` accessor.
 */
#include "platform/core/data_reader.h"

#include <fmt/format.h>

#include <algorithm>

namespace df {

void DataReader::Fail(std::string_view reason) const { throw DataError(fmt::format("{}: {}", Place(), reason)); }

// The root's key is the file. Under a list, a string member called "name" replaces the index:
// `f.json: a[2]` becomes `f.json: a[door]`.
std::string DataReader::Place() const {
  if (!parent) return std::string(key);
  if (parent->value->IsObject()) return fmt::format("{}{}{}", parent->Place(), parent->parent ? "." : ": ", key);
  const Json* name = value->Find("name");
  return fmt::format("{}[{}]", parent->Place(), name && name->IsString() ? name->AsString() : fmt::to_string(index));
}

void DataReader::Expect(bool matches, const char* kind) const {
  if (!matches) Fail(fmt::format("expected {}, found {}", kind, value->KindName()));
}

bool DataReader::Bool() const {
  Expect(value->IsBool(), "true or false");
  return value->AsBool();
}

std::int64_t DataReader::Int(std::int64_t min, std::int64_t max) const {
  Expect(value->IsInt(), "a whole number");
  // Both bounds are themselves allowed.
  if (value->AsInt() < min || value->AsInt() > max) Fail(fmt::format("must lie between {} and {}", min, max));
  return value->AsInt();
}

double DataReader::Number() const {
  Expect(value->IsNumber(), "a number");
  return value->AsDouble();
}

const std::string& DataReader::String() const {
  Expect(value->IsString(), "a text");
  return value->AsString();
}

std::size_t DataReader::Size() const {
  Expect(value->IsArray(), "a list");
  return value->AsArray().size();
}

DataReader DataReader::operator[](std::size_t position) const {
  // Asking for position 2 of a two-element list reports that at least 3 were expected.
  if (position >= Size()) Fail(fmt::format("expected at least {} elements", position + 1));
  return {value->AsArray()[position], *this, {}, position};
}

DataReader DataReader::operator[](std::string_view name) const {
  const auto found = std::ranges::find(Members(), name, &Json::Member::key);
  if (found == Members().end()) Fail(fmt::format("\"{}\" is missing", name));
  // The child views the key stored in the JSON, not `name`, which may be a shorter-lived string.
  return (*this)[*found];
}

const Json::Members& DataReader::Members() const {
  Expect(value->IsObject(), "an object");
  return value->AsMembers();
}

void DataReader::AllowOnly(std::initializer_list<std::string_view> names) const {
  for (const Json::Member& member : Members()) {
    if (std::ranges::count(names, member.key) == 0) (*this)[member].Fail("no such field");
  }
}

}  // namespace df
