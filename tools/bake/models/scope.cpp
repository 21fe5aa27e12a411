/*
 * Reads source values that may be plain JSON, parameter names or formulas. A Scope keeps its
 * parameters as shared constant values, so setting a name in a copy leaves the original alone,
 * whereas the random generator is common to all copies and each draw advances it for all. Fields
 * reads one object by key through a Scope; it holds references only, so the object and the scope
 * must outlive it.
 */
#include "bake/models/scope.h"

#include "bake/models/formula.h"
#include "platform/core/strings.h"

namespace df::Modelling {

const Json* Scope::Find(std::string_view name) const {
  const auto found = variables.find(name);
  return found == variables.end() ? nullptr : found->second.get();
}

void Scope::SetAll(const Json* values) {
  // Null leaves the scope as it is, so the result of a Find can be passed straight in.
  if (!values) return;
  for (const auto& [name, value] : values->AsMembers()) Set(name, Resolved(value));
}

// Text is tried as a parameter name, then as a shaded parameter, then as a formula, and is
// otherwise kept unchanged.
Json Scope::Resolved(const Json& value) const {
  Json result = value;
  if (value.IsArray()) {
    for (Json& element : result.AsArray()) element = Resolved(element);
  } else if (value.IsObject()) {
    for (Json::Member& member : result.AsMembers()) member.value = Resolved(member.value);
  }
  if (!value.IsString()) return result;

  const std::string& text = value.AsString();
  if (const Json* named = Find(text)) return *named;
  // Without a star the whole text counts as the name and nothing is appended. With `skin` set to
  // "red", "skin*0.8" becomes "red*0.8".
  const std::size_t star = std::min(text.find('*'), text.size());
  const Json* shaded = Find(Trim(std::string_view(text).substr(0, star)));
  if (shaded && shaded->IsString()) return shaded->AsString() + text.substr(star);
  // A list of strings is shaded by its first element; the bare name has already returned the whole
  // list above.
  if (shaded && shaded->IsArray() && !shaded->AsArray().empty() && shaded->AsArray()[0].IsString()) {
    return shaded->AsArray()[0].AsString() + text.substr(star);
  }
  try {
    // If the formula draws a random number, the draw happens here once and the result stays fixed
    // from then on.
    return Number(value);
  } catch (const DataError&) {
    return result;  // a colour or a name
  }
}

// Returns a reference to the stored value or to the argument itself, so a temporary argument must
// not be outlived by the result.
const Json& Scope::Lookup(const Json& value) const {
  const Json* named = value.IsString() ? Find(value.AsString()) : nullptr;
  return named ? *named : value;
}

float Scope::Number(const Json& value) const {
  if (value.IsBool()) return value.AsBool();
  if (!value.IsString()) return value.AsFloat();
  const auto variable = [&](std::string_view name) {
    const Json* found = Find(name);
    // Text is refused even if it holds a formula, so parameters cannot evaluate each other in a
    // circle.
    if (!found || !(found->IsNumber() || found->IsBool())) {
      throw DataError(fmt::format("in \"{}\", \"{}\" names no number", value.AsString(), name));
    }
    return Number(*found);
  };
  return EvaluateFormula(value.AsString(), {variable, [this] { return Random(); }});
}

bool Scope::Truth(const Json& value) const {
  // The "!" negates only when a parameter's name follows; other text goes on to the formula.
  if (value.IsString() && value.AsString().starts_with('!') && Find(value.AsString().substr(1))) {
    return !Truth(value.AsString().substr(1));
  }
  const Json& named = Lookup(value);
  // Differing addresses show that a parameter was found. One holding "oak" is true and one holding
  // "none" is false.
  if (&named != &value && named.IsString()) return named.AsString() != "none";
  return Number(value) != 0;
}

std::vector<float> Scope::Numbers(const Json& value, std::size_t least) const {
  std::vector<float> numbers;
  for (const Json& element : Lookup(value).AsArray()) numbers.push_back(Number(element));
  if (numbers.size() < least) throw DataError(fmt::format("{} needs {} numbers", value.Dump(), least));
  return numbers;
}

Vec2 Scope::Pair(const Json& value) const {
  if (!Lookup(value).IsArray()) return Vec2(Number(value));
  const std::vector<float> numbers = Numbers(value, 2);
  return {numbers[0], numbers[1]};
}

Vec3 Scope::Vector(const Json& value) const {
  if (!Lookup(value).IsArray()) return Vec3(Number(value));
  const std::vector<float> numbers = Numbers(value, 3);
  return {numbers[0], numbers[1], numbers[2]};
}

std::string Scope::Text(const Json& value) const {
  std::string text = value.AsString();
  for (std::size_t open = 0; (open = text.find('{', open)) != std::string::npos; ++open) {
    const std::string name = text.substr(open + 1, text.find('}', open) - open - 1);
    const Json* named = Find(name);
    if (!named) throw DataError(fmt::format("there is no parameter \"{}\"", name));
    // The added 2 covers the braces: with `side` set to "l", "arm_{side}" becomes "arm_l".
    text.replace(open, name.size() + 2, named->IsString() ? named->AsString() : fmt::format("{}", Number(*named)));
  }
  return text;
}

// A float holds 24 bits exactly, so dropping 8 of the 32 keeps the largest result just below 1
// instead of rounding up to it.
float Scope::Random() const { return ((*random)() >> 8) / static_cast<float>(1 << 24); }

const Json& Scope::OneOf(const Json& list) const {
  if (list.AsArray().empty()) throw DataError("there is nothing to choose from");
  // Random stays below 1, so the index stays below the size: 0.99 in a list of 4 picks element 3.
  return list.AsArray()[static_cast<int>(Random() * list.AsArray().size())];
}

const Json* Fields::Find(std::string_view key) const {
  const Json* value = json.Find(key);
  return value ? &scope.Lookup(*value) : nullptr;
}

float Fields::Number(std::string_view key, float fallback) const {
  return Find(key) ? scope.Number(json.At(key)) : fallback;
}

// Hands on the value as written, not the one found, since Truth treats text reached through a
// parameter differently from text in place.
bool Fields::Flag(std::string_view key) const { return Find(key) && scope.Truth(json.At(key)); }

Vec2 Fields::Pair(std::string_view key, Vec2 fallback) const { return Find(key) ? scope.Pair(json.At(key)) : fallback; }

Vec3 Fields::Vector(std::string_view key, Vec3 fallback) const {
  return Find(key) ? scope.Vector(json.At(key)) : fallback;
}

std::string Fields::Text(std::string_view key, std::string_view fallback) const {
  return Find(key) ? scope.Text(json.At(key)) : std::string(fallback);
}

std::span<const Json> Fields::List(std::string_view key) const {
  const Json* value = Find(key);
  if (!value) return {};
  // The span of one points at the value itself, not at a copy.
  return value->IsArray() ? std::span<const Json>(value->AsArray()) : std::span<const Json>(value, 1);
}

std::span<const Json::Member> Fields::Members(std::string_view key) const {
  const Json* value = Find(key);
  return value ? std::span<const Json::Member>(value->AsMembers()) : std::span<const Json::Member>();
}

void Fields::Allow(std::string_view keys) const {
  // Blanks around both the list and the key let only whole words match, so "in" does not pass
  // because of "inside".
  const std::string padded = fmt::format(" {} ", keys);
  for (const Json::Member& member : json.AsMembers()) {
    if (padded.find(" " + member.key + " ") != std::string::npos) continue;
    throw DataError(fmt::format("\"{}\" is not among: {}", member.key, keys));
  }
}

}  // namespace df::Modelling
