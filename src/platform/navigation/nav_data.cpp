/*
 * Stores a baked mesh as a signature followed by its Detour tiles back to back, and reads it
 * again. No lengths are written: Decode works out each tile's size from the counts in its own
 * header, and takes its place from there too.
 */
#include "platform/navigation/nav_data.h"

#include <recastnavigation/DetourNavMesh.h>

#include <cstring>

#include "platform/core/json.h"

namespace df {
namespace {

constexpr std::string_view kSignature = "DFNAV1\r\n";

/// The size of a tile with that header, or -1 for a header that makes no sense.
std::int64_t SizeOfTile(const dtMeshHeader& header) {
  const std::pair<int, std::int64_t> tables[]{
      {header.vertCount, sizeof(Vec3)},       {header.polyCount, sizeof(dtPoly)},
      {header.maxLinkCount, sizeof(dtLink)},  {header.detailMeshCount, sizeof(dtPolyDetail)},
      {header.detailVertCount, sizeof(Vec3)}, {header.detailTriCount, 4},
      {header.bvNodeCount, sizeof(dtBVNode)}, {header.offMeshConCount, sizeof(dtOffMeshConnection)}};
  if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION || header.maxLinkCount < 1) return -1;
  std::int64_t size = sizeof header;
  // `each` has 64 bits, so the product cannot overflow even with a damaged, huge count.
  for (const auto& [count, each] : tables) {
    if (count < 0) return -1;
    size += count * each;
  }
  return size;
}

}  // namespace

std::shared_ptr<const NavData> NavData::Decode(std::string_view bytes, std::string_view source) {
  const auto require = [source](bool holds) {
    if (!holds) throw DataError(std::string(source) + ": is not navigation data, or is damaged");
  };
  require(bytes.starts_with(kSignature));
  bytes.remove_prefix(kSignature.size());
  auto data = std::make_shared<NavData>();
  while (!bytes.empty()) {
    dtMeshHeader header;
    require(bytes.size() >= sizeof header && data->tiles.size() < kMostTiles);
    // Copied out, because a tile may begin at any byte and so not be aligned for a header. A size
    // that passes is at least that of the header, so every round shortens `bytes` and the loop
    // ends.
    std::memcpy(&header, bytes.data(), sizeof header);
    const std::int64_t size = SizeOfTile(header);
    require(size > 0 && size <= std::ssize(bytes));
    data->tiles.push_back({{header.x, header.y}, std::string(bytes.substr(0, size))});
    bytes.remove_prefix(size);
  }
  return data;
}

std::string NavData::Encode() const {
  std::string bytes(kSignature);
  for (const Tile& tile : tiles) bytes += tile.bytes;
  return bytes;
}

Bounds NavData::BoundsOf(IVec2 place) {
  constexpr float kAnyHeight = 1e4f;
  // The second part of a place runs along z: place (1, -1) covers x 64 to 128 and z -64 to 0.
  const Vec2 low = Vec2(place) * kTileSize, high = low + kTileSize;
  return {{low.x, -kAnyHeight, low.y}, {high.x, kAnyHeight, high.y}};
}

}  // namespace df
