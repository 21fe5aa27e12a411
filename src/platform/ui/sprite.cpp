/*
 * Tells icons, image files and textures apart, and loads a file's texture only when it is asked
 * for.
 */
#include "platform/ui/sprite.h"

#include "platform/ui/text/font.h"

namespace df {

Sprite Sprite::Icon(const std::string& name) {
  Sprite sprite;
  sprite.icon = FindIcon(name);
  if (!sprite) throw DataError("there is no icon \"" + name + "\"");
  return sprite;
}

bool Sprite::operator==(const Sprite& other) const {
  // With a file the texture is only its cache, so a loaded and an unloaded sprite of one file are
  // equal.
  return icon == other.icon && file == other.file && (file || texture == other.texture);
}

const std::shared_ptr<Texture>& Sprite::GetTexture() const {
  if (texture || !file) return texture;
  Guarded([this] { texture = Texture::FromImage(file.Share()); });
  // Dropped after a failed load, so that it is not tried again.
  if (!texture) file = {};
  return texture;
}

void DataCodec<Sprite>::Read(const DataReader& reader, Sprite& to) {
  if (reader.IsNull() || reader.String().find('/') != std::string::npos) {
    to = reader.As<ImageRef>();
  } else {
    if (!FindIcon(reader.String())) reader.Fail("no such icon");
    to = Sprite::Icon(reader.String());
  }
}

}  // namespace df
