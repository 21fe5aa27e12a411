/*
 * Makes the three kinds of texture and takes writes into coverage ones. A write changes only the
 * copy in memory and widens the range of changed rows, which `GpuCache` can read as a friend.
 */
#include "platform/render/texture.h"

namespace df {

std::shared_ptr<Texture> Texture::FromImage(std::shared_ptr<const Image> image) {
  auto texture = std::make_shared<Texture>(Kind::image, IVec2(image->width, image->height));
  texture->image = std::move(image);
  return texture;
}

std::shared_ptr<Texture> Texture::FromImage(Image image) {
  return FromImage(std::make_shared<const Image>(std::move(image)));
}

std::shared_ptr<Texture> Texture::Coverage(IVec2 size) {
  auto texture = std::make_shared<Texture>(Kind::coverage, size);
  texture->coverage.resize(static_cast<std::size_t>(size.x) * size.y);
  return texture;
}

std::shared_ptr<Texture> Texture::Target(IVec2 size) { return std::make_shared<Texture>(Kind::target, size); }

void Texture::Write(IVec2 corner, IVec2 extent, std::span<const std::uint8_t> values) {
  const IVec2 end = corner + extent;
  // All is checked before anything is copied, so a refused write changes nothing. Spare values at
  // the end are ignored.
  if (kind != Kind::coverage || std::min({corner.x, corner.y, extent.x, extent.y}) < 0 || end.x > size.x ||
      end.y > size.y || std::ssize(values) < extent.x * extent.y) {
    throw std::out_of_range("A write does not fit its texture");
  }
  for (int row = 0; row < extent.y; ++row) {
    std::copy_n(values.begin() + row * extent.x, extent.x, coverage.begin() + (corner.y + row) * size.x + corner.x);
  }
  // Equal ends mean that no rows are marked. From 0 and 0, writing rows 5 to 7 gives 5 and 8; rows
  // 2 and 3 after that give 2 and 8.
  firstChangedRow = firstChangedRow == endChangedRow ? corner.y : std::min(firstChangedRow, corner.y);
  endChangedRow = std::max(endChangedRow, end.y);
}

}  // namespace df
