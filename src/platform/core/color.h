#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace df {

/// An sRGB colour with straight alpha. Data writes it as "#rrggbb", "#rrggbbaa" or three or four numbers.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static std::optional<Color> FromHex(std::string_view text);
  std::string ToHex() const;
  Vec3 Rgb() const { return {r, g, b}; }
  Vec4 Rgba() const { return {r, g, b, a}; }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  bool operator==(const Color&) const = default;
  Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
};

/// A colour of four bytes.
struct ColorBytes {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;

  static ColorBytes From(Color color);
  Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
  bool operator==(const ColorBytes&) const = default;
};

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};

}  // namespace df
