/*
 * Moves pictures between encoded files and rows of four-byte pixels, using stb for both
 * directions. Loading goes through `Decode` and saving through `EncodePng`, so each format rule
 * sits in one place.
 */
#include "platform/model/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <fstream>

#include "platform/core/content.h"

namespace df {
namespace {

constexpr int kChannels = 4;
constexpr int kLongestSide = 8192;

}  // namespace

Image::Image(int width, int height, ColorBytes fill)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, fill) {}

Image Image::Load(std::string_view name) { return Decode(Content::Read(name), name); }

Image Image::Decode(std::string_view bytes, std::string_view source) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // Reads only the header first, so an oversized picture is refused before its pixels are
  // allocated: at the limit, 8192 x 8192 x 4 bytes is already 256 MiB.
  const bool fits =
      stbi_info_from_memory(data, size, &width, &height, &channels) && std::max(width, height) <= kLongestSide;
  const std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
      fits ? stbi_load_from_memory(data, size, &width, &height, &channels, kChannels) : nullptr, stbi_image_free);
  if (!decoded) throw DataError(fmt::format("{}: is not a readable image", source));

  Image image(width, height);
  std::copy_n(reinterpret_cast<const ColorBytes*>(decoded.get()), image.pixels.size(), image.pixels.begin());
  return image;
}

std::string Image::EncodePng() const {
  std::string bytes;
  const auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), size);
  };
  stbi_write_png_to_func(append, &bytes, width, height, kChannels, pixels.data(), width * kChannels);
  return bytes;
}

void Image::Save(const std::filesystem::path& file) const {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  // Flushing brings late write errors out before the stream is tested.
  out << EncodePng() << std::flush;
  if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

void Image::Paste(const Image& other, int x, int y) {
  // The bounds skip what falls outside: at x = -2 copying starts at column 2 of `other`, which
  // lands in column 0. Without overlap the loops do not run.
  for (int row = std::max(0, -y); row < std::min(other.height, height - y); ++row) {
    for (int column = std::max(0, -x); column < std::min(other.width, width - x); ++column) {
      At(x + column, y + row) = other.At(column, row);
    }
  }
}

}  // namespace df
