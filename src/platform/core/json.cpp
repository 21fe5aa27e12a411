/*
 * Parsing feeds the library's events to a builder that keeps a stack of open containers and folds
 * each finished one into its parent. Writing walks the tree recursively and picks line breaks by
 * indent. Kind checks pass through one private accessor, which raises `DataError` with the
 * expected and found kinds. Objects are plain vectors of members, so lookups are linear, and
 * adding a member may move the others and leave earlier references to them dangling.
 */
#include "platform/core/json.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace df {
namespace {

// Bounds the recursion of `DumpTo`, copying and destruction for parsed data: 128 open containers
// are accepted, the 129th raises.
constexpr std::size_t kMaxNesting = 128;

/// Builds a `Json` from the parser's events.
class Builder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return Place(Json()); }
  bool boolean(bool value) override { return Place(value); }
  bool number_integer(std::int64_t value) override { return Place(value); }
  bool number_unsigned(std::uint64_t value) override {
    // Non-negative integers arrive here. 9223372036854775807 still fits and stays exact;
    // 9223372036854775808 does not and becomes a double.
    return std::in_range<std::int64_t>(value) ? Place(value) : Place(static_cast<double>(value));
  }
  bool number_float(double value, const std::string&) override { return Place(value); }
  bool string(std::string& value) override { return Place(std::move(value)); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(Json::Members()); }
  bool start_array(std::size_t) override { return Open(Json::Array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(std::string& name) override {
    // The value stays null until the next `Place` fills it. A repeated key is kept as a second
    // member, and `Find` returns the first.
    open.back().AsMembers().push_back({std::move(name), {}});
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) override {
    const std::string_view message = error.what();
    // Drops the library's bracketed error id, which ends at the first space. With no space, `npos`
    // plus 1 wraps to 0 and the whole message is kept.
    throw DataError(std::string(message.substr(message.find(' ') + 1)));
  }

  Json result;

 private:
  bool Place(Json value) {
    if (open.empty()) {
      result = std::move(value);
    } else if (open.back().IsArray()) {
      open.back().Push(std::move(value));
    } else {
      open.back().AsMembers().back().value = std::move(value);
    }
    return true;
  }

  bool Open(Json container) {
    if (open.size() == kMaxNesting) throw DataError("nested too deeply");
    open.push_back(std::move(container));
    return true;
  }

  bool Close() {
    // Taken off the stack first, so that `Place` sees the parent on top, or an empty stack when
    // this was the outermost container.
    Json container = std::move(open.back());
    open.pop_back();
    return Place(std::move(container));
  }

  std::vector<Json> open;
};

std::string Quoted(const std::string& text) {
  // Bytes that are not valid UTF-8 are replaced, where the library's default would throw. Other
  // non-ASCII text is written unescaped.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// The double that prints as `value` does: 0.1f stays 0.1.
double Widen(float value) {
  // The shortest text that gives back the float is parsed as a double; a plain cast of 0.1f would
  // print as 0.10000000149011612.
  const std::string text = fmt::to_string(value);
  double wide = value;
  std::from_chars(text.data(), text.data() + text.size(), wide);
  return wide;
}

void BreakLine(std::string& out, int indent) {
  if (indent >= 0) out.append("\n").append(2 * static_cast<std::size_t>(indent), ' ');
}

}  // namespace

Json::Json() = default;
Json::Json(std::nullptr_t) {}
Json::Json(bool value) : value(value) {}
Json::Json(std::int64_t value) : value(value) {}
Json::Json(float value) : value(Widen(value)) {}
Json::Json(double value) : value(value) {}
Json::Json(const char* value) : value(std::string(value)) {}
Json::Json(std::string value) : value(std::move(value)) {}
Json::Json(Array value) : value(std::move(value)) {}
Json::Json(Members value) : value(std::move(value)) {}
Json::Json(const Json&) = default;
Json::Json(Json&&) noexcept = default;
Json& Json::operator=(const Json&) = default;
Json& Json::operator=(Json&&) noexcept = default;
Json::~Json() = default;

Json Json::Parse(std::string_view text) {
  Builder builder;
  // The last two arguments reject text after the value and skip comments. The result needs no
  // check, since `parse_error` throws.
  nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true, true);
  return std::move(builder.result);
}

std::string Json::Dump(bool indented) const {
  std::string out;
  DumpTo(out, indented ? 0 : -1);
  return out;
}

void Json::DumpTo(std::string& out, int indent) const {
  const int inner = indent < 0 ? -1 : indent + 1;
  if (IsObject()) {
    out += '{';
    for (const Member& member : AsMembers()) {
      if (&member != AsMembers().data()) out += ',';
      BreakLine(out, inner);
      out.append(Quoted(member.key)).append(indent < 0 ? ":" : ": ");
      member.value.DumpTo(out, inner);
    }
    if (!AsMembers().empty()) BreakLine(out, indent);
    out += '}';
  } else if (IsArray()) {
    // A list with no object directly in it stays on one line even when indented, as `[1, 2, 3]`;
    // an empty one gives `[]`.
    const bool flat = std::ranges::none_of(AsArray(), &Json::IsObject);
    out += '[';
    for (const Json& element : AsArray()) {
      if (&element != AsArray().data()) out += flat && indent >= 0 ? ", " : ",";
      if (!flat) BreakLine(out, inner);
      element.DumpTo(out, inner);
    }
    if (!flat) BreakLine(out, indent);
    out += ']';
  } else if (IsString()) {
    out += Quoted(AsString());
  } else if (IsInt()) {
    out += fmt::to_string(AsInt());
  } else if (IsNumber()) {  // JSON has no form for what is not finite, and a null would make the file unreadable
    out += fmt::to_string(std::isfinite(AsDouble()) ? AsDouble() : 0.0);
  } else {
    out += IsNull() ? "null" : AsBool() ? "true" : "false";
  }
}

const char* Json::KindName() const {
  // In the order of the variant's alternatives, since `index()` picks the name.
  constexpr std::array kNames{"null", "true or false", "a whole number", "a number", "a text", "a list", "an object"};
  return kNames.at(value.index());
}

template <class Kind>
const Kind& Json::As(const char* expected) const {
  if (const Kind* held = std::get_if<Kind>(&value)) return *held;
  throw DataError(fmt::format("expected {}, found {}", expected, KindName()));
}

bool Json::AsBool() const { return As<bool>("true or false"); }
std::int64_t Json::AsInt() const { return As<std::int64_t>("a whole number"); }
// An integer passes as a number; beyond 2^53 in size it may be rounded.
double Json::AsDouble() const { return IsInt() ? static_cast<double>(AsInt()) : As<double>("a number"); }
const std::string& Json::AsString() const { return As<std::string>("a text"); }
const Json::Array& Json::AsArray() const { return As<Array>("a list"); }
Json::Array& Json::AsArray() { return const_cast<Array&>(std::as_const(*this).AsArray()); }
const Json::Members& Json::AsMembers() const { return As<Members>("an object"); }
Json::Members& Json::AsMembers() { return const_cast<Members&>(std::as_const(*this).AsMembers()); }

const Json* Json::Find(std::string_view key) const {
  if (!IsObject()) return nullptr;
  const auto found = std::ranges::find(AsMembers(), key, &Member::key);
  return found == AsMembers().end() ? nullptr : &found->value;
}

const Json& Json::At(std::string_view key) const {
  if (const Json* member = Find(key)) return *member;
  throw DataError(fmt::format("\"{}\" is missing", key));
}

Json& Json::operator[](std::string_view key) {
  // Other kinds are not converted: `Find` gives null for them and `AsMembers` raises.
  if (IsNull()) value = Members();
  if (const Json* member = Find(key)) return const_cast<Json&>(*member);
  AsMembers().push_back({std::string(key), {}});
  return AsMembers().back().value;
}

void Json::Erase(std::string_view key) {
  if (IsObject()) std::erase_if(AsMembers(), [key](const Member& member) { return member.key == key; });
}

void Json::Push(Json element) {
  if (IsNull()) value = Array();
  AsArray().push_back(std::move(element));
}

void Json::Merge(const Json& other) {
  if (!IsObject() || !other.IsObject()) {
    *this = other;
    return;
  }
  // A missing member is first added as null and then replaced. Merging {"a":{"y":3}} into
  // {"a":{"x":1,"y":2}} gives {"a":{"x":1,"y":3}}; a null in `other` overwrites and does not
  // erase.
  for (const Member& member : other.AsMembers()) (*this)[member.key].Merge(member.value);
}

bool Json::operator==(const Json& other) const {
  // 1 equals 1.0, but two integers are compared exactly, not as doubles. Containers compare
  // element by element through this operator, so members in another order make objects unequal.
  return IsNumber() && other.IsNumber() && IsInt() != other.IsInt() ? AsDouble() == other.AsDouble()
                                                                    : value == other.value;
}

}  // namespace df
