#pragma once

#include <memory>
#include <string>

#include "platform/model/asset.h"
#include "platform/render/texture.h"

namespace df {

/// What a `Picture` shows: nothing, an icon of the icon font, a PNG file, or a texture such as a camera's. Data writes
/// it as the icon's name ("heart") or as the file's path without the extension ("icons/axe").
class Sprite {
 public:
  Sprite() = default;
  Sprite(ImageRef file) : file(std::move(file)) {}
  Sprite(std::shared_ptr<Texture> texture) : texture(std::move(texture)) {}

  /// Raises `DataError` when there is no such icon.
  static Sprite Icon(const std::string& name);

  explicit operator bool() const { return icon || file || texture; }
  bool operator==(const Sprite& other) const;

  char32_t IconCharacter() const { return icon; }

  /// Loads a file on first use. Null for an icon, and for a bad file, which is logged once.
  const std::shared_ptr<Texture>& GetTexture() const;

 private:
  char32_t icon = 0;
  mutable ImageRef file;
  mutable std::shared_ptr<Texture> texture;
};

template <>
struct DataCodec<Sprite> {
  static void Read(const DataReader& reader, Sprite& to);
};

}  // namespace df
