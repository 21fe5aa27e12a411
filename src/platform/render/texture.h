#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/model/image.h"

namespace df {

/// A picture for drawing with. It can be made on any peer, with or without graphics, and reaches the graphics card
/// when it is first drawn. Of every kind, uv (0, 0) is the top left corner.
class Texture {
 public:
  enum class Kind {
    image,
    coverage,  ///< one channel, drawn as white with that alpha: an atlas of glyphs
    target,    ///< what a `Camera` draws into
  };

  /// Textures of the same image share their copy on the graphics card.
  static std::shared_ptr<Texture> FromImage(std::shared_ptr<const Image> image);
  static std::shared_ptr<Texture> FromImage(Image image);

  /// Both start out clear.
  static std::shared_ptr<Texture> Coverage(IVec2 size);
  static std::shared_ptr<Texture> Target(IVec2 size);

  Texture(Kind kind, IVec2 size) : kind(kind), size(size) {}

  Kind GetKind() const { return kind; }
  IVec2 Size() const { return size; }

  /// Writes a rectangle of a coverage texture, from its top left `corner`, row by row without gaps.
  void Write(IVec2 corner, IVec2 extent, std::span<const std::uint8_t> values);

 private:
  friend class GpuCache;

  Kind kind;
  IVec2 size;
  std::shared_ptr<const Image> image;
  std::vector<std::uint8_t> coverage;
  int firstChangedRow = 0;
  int endChangedRow = 0;
};

}  // namespace df
