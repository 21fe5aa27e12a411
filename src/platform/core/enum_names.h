#pragma once

#include <array>
#include <string_view>
#include <type_traits>
#include <utility>

namespace df {
namespace enum_detail {

inline constexpr int kFirst = -1;
inline constexpr int kCount = 48;

/// The compiler writes "Value = Kind::name" into the signature for an enumerator and "Value = (Kind)7" for a gap.
template <auto Value>
constexpr auto NameOf() {
  std::string_view text = __PRETTY_FUNCTION__;
  text.remove_suffix(1);
  text.remove_prefix(text.find_last_of(":) ") + 1);
  return text[0] == '-' || (text[0] >= '0' && text[0] <= '9') ? std::string_view() : text;
}

template <class Enum>
inline constexpr auto kNames = []<int... Index>(std::integer_sequence<int, Index...>) {
  return std::array<std::string_view, kCount>{NameOf<static_cast<Enum>(kFirst + Index)>()...};
}
(std::make_integer_sequence<int, kCount>());

}  // namespace enum_detail

/// The name that an enumerator has in the code, or nothing for a number that is none. Works for scoped enumerations
/// with values from -1 to 46.
template <class Enum>
constexpr std::string_view EnumName(Enum value) {
  const long long index = static_cast<long long>(value) - enum_detail::kFirst;
  return index >= 0 && index < enum_detail::kCount ? enum_detail::kNames<Enum>[index] : std::string_view();
}

}  // namespace df
