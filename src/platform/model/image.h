#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"

namespace df {

/// A picture in memory: sRGB with straight alpha, the top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<ColorBytes> pixels;

  Image() = default;
  Image(int width, int height, ColorBytes fill = {0, 0, 0, 0});

  /// Reads a content file such as "icons/axe.png". A missing or damaged one raises a `DataError` that names it.
  static Image Load(std::string_view name);

  /// Decodes a PNG or JPEG; `source` names it in the error.
  static Image Decode(std::string_view bytes, std::string_view source);

  std::string EncodePng() const;

  /// Writes a PNG, making the folders on the way. Raises `std::runtime_error` when it cannot.
  void Save(const std::filesystem::path& file) const;

  ColorBytes& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  ColorBytes At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

  /// Copies `other` in with its top left corner at (x, y), cut to fit.
  void Paste(const Image& other, int x, int y);
};

}  // namespace df
