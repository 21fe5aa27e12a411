/*
 * Encodes pixels as a PNG in memory: stb_image_write passes the encoded bytes to a callback, which
 * appends them to the returned string.
 */
#include "bake/png.h"

#include <stb_image_write.h>

namespace df {

std::string EncodePng(int width, int height, std::span<const ColorBytes> pixels) {
  std::string file;
  const auto append = [](void* context, void* bytes, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), size);
  };
  stbi_write_png_to_func(append, &file, width, height, sizeof(ColorBytes), pixels.data(), 0);
  return file;
}

}  // namespace df
