#pragma once

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace df {

/// Text that is not JSON, a value of the wrong kind, or data that breaks a rule. The message says where and why.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A JSON value. Members keep their order, and integers are exact to 64 bits. Asking for the wrong kind raises
/// `DataError`.
class Json {
 public:
  struct Member;
  using Array = std::vector<Json>;
  using Members = std::vector<Member>;

  Json();
  Json(std::nullptr_t);
  Json(bool value);
  Json(std::int64_t value);
  template <std::integral Integer>
  Json(Integer value) : Json(static_cast<std::int64_t>(value)) {}
  Json(float value);
  Json(double value);
  Json(const char* value);
  Json(std::string value);
  Json(Array value);
  Json(Members value);
  Json(const Json&);
  Json(Json&&) noexcept;
  Json& operator=(const Json&);
  Json& operator=(Json&&) noexcept;
  ~Json();

  /// Comments are allowed, and nesting is bounded.
  static Json Parse(std::string_view text);

  /// On one line, or indented for reading.
  std::string Dump(bool indented = false) const;

  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
  bool IsBool() const { return std::holds_alternative<bool>(value); }
  bool IsInt() const { return std::holds_alternative<std::int64_t>(value); }
  bool IsNumber() const { return IsInt() || std::holds_alternative<double>(value); }
  bool IsString() const { return std::holds_alternative<std::string>(value); }
  bool IsArray() const { return std::holds_alternative<Array>(value); }
  bool IsObject() const { return std::holds_alternative<Members>(value); }

  /// "a number", "a list" and so on, for messages.
  const char* KindName() const;

  bool AsBool() const;
  std::int64_t AsInt() const;
  double AsDouble() const;
  float AsFloat() const { return static_cast<float>(AsDouble()); }
  const std::string& AsString() const;
  const Array& AsArray() const;
  Array& AsArray();
  const Members& AsMembers() const;
  Members& AsMembers();

  /// The member, or null when there is none or this is not an object.
  const Json* Find(std::string_view key) const;
  const Json& At(std::string_view key) const;

  /// The member, added if need be. A null becomes an object.
  Json& operator[](std::string_view key);
  void Erase(std::string_view key);

  /// Appends an element. A null becomes a list.
  void Push(Json element);

  /// Lays `other` over this: objects merge member by member, and anything else is replaced.
  void Merge(const Json& other);

  bool operator==(const Json& other) const;

 private:
  template <class Kind>
  const Kind& As(const char* expected) const;
  void DumpTo(std::string& out, int indent) const;

  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Members> value;
};

struct Json::Member {
  std::string key;
  Json value;

  bool operator==(const Member&) const = default;
};

}  // namespace df
