#pragma once

#include <map>
#include <memory>
#include <random>
#include <span>

#include "platform/core/json.h"
#include "platform/core/math.h"

namespace df::Modelling {

/// The parameters visible at one place in a model's source, and the reading of values that may be written with them.
class Scope {
 public:
  /// Scopes copied from this one share one sequence of random numbers.
  explicit Scope(std::uint32_t seed) : random(std::make_shared<std::mt19937>(seed)) {}

  void Set(const std::string& name, Json value) { variables[name] = std::make_shared<Json>(std::move(value)); }

  const Json* Find(std::string_view name) const;

  /// Works out and sets the members of an object in order, so that each may use those before it.
  void SetAll(const Json* values);

  /// With each parameter and formula in it replaced by its value.
  Json Resolved(const Json& value) const;

  /// The value of the parameter that `value` names, or else `value`.
  const Json& Lookup(const Json& value) const;

  float Number(const Json& value) const;
  bool Truth(const Json& value) const;
  /// A list of at least `least` numbers.
  std::vector<float> Numbers(const Json& value, std::size_t least) const;
  /// One number stands for the same on every axis.
  Vec2 Pair(const Json& value) const;
  Vec3 Vector(const Json& value) const;
  /// With each "{name}" replaced by that parameter.
  std::string Text(const Json& value) const;

  /// In [0, 1).
  float Random() const;
  const Json& OneOf(const Json& list) const;

 private:
  std::map<std::string, std::shared_ptr<const Json>, std::less<>> variables;
  std::shared_ptr<std::mt19937> random;
};

/// The members of one object of a source, each with a value to fall back on.
struct Fields {
  const Json& json;
  const Scope& scope;

  const Json* Find(std::string_view key) const;
  float Number(std::string_view key, float fallback) const;
  bool Flag(std::string_view key) const;
  Vec2 Pair(std::string_view key, Vec2 fallback) const;
  Vec3 Vector(std::string_view key, Vec3 fallback = Vec3(0)) const;
  std::string Text(std::string_view key, std::string_view fallback = "") const;
  /// Empty when missing; a lone value counts as a list of one.
  std::span<const Json> List(std::string_view key) const;
  std::span<const Json::Member> Members(std::string_view key) const;

  /// Raises `DataError` at a key that is not among these, which are separated by blanks.
  void Allow(std::string_view keys) const;
};

/// Runs `work`, and puts `place` in front of the message of a `DataError` that it raises.
template <class Work>
auto Within(std::string_view place, Work work) try {
  return work();
} catch (const DataError& error) {
  throw DataError(std::string(place) + ": " + error.what());
}

}  // namespace df::Modelling
