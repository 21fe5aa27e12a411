/*
 * Converts terrain data to and from packed bytes. Decode and Encode share one list of fields, so
 * both keep the same order.
 */
#include "platform/terrain/terrain_data.h"

#include "platform/core/packed_tables.h"

namespace df {
namespace {

// The order of these calls is the file format: moving, adding or removing one makes files baked
// earlier unreadable.
template <class Data, class Transfer>
void TransferAll(Data& data, Transfer& transfer) {
  transfer(data.field.cells);
  transfer(data.field.cellSize);
  transfer(data.field.heights);
  transfer(data.field.holes);
  transfer(data.height);
  transfer(data.paint);
  transfer(data.markings);
  transfer(data.trees);
  transfer(data.details);
}

}  // namespace

void TreeInstance::Describe(Type<TreeInstance>& type) {
  type.Field("position", &TreeInstance::position);
  type.Field("widthScale", &TreeInstance::widthScale);
  type.Field("heightScale", &TreeInstance::heightScale);
  type.Field("rotation", &TreeInstance::rotation);
  type.Field("color", &TreeInstance::color);
  type.Field("lightmapColor", &TreeInstance::lightmapColor);
  type.Field("prototypeIndex", &TreeInstance::prototypeIndex);
}

TerrainData TerrainData::Decode(std::string_view bytes, std::string_view source) {
  TerrainData data;
  TableReader reader(bytes, source);
  TransferAll(data, reader);
  // Corners outnumber cells by one on each side: 32 cells need 33 * 33 = 1089 heights and paints.
  // The 64-bit type keeps the square from overflowing, and `side > 1` refuses negative counts,
  // whose square could match.
  const std::int64_t side = data.field.cells + std::int64_t{1};
  reader.Require(side > 1 && std::ssize(data.field.heights) == side * side && std::ssize(data.paint) == side * side);
  return data;
}

std::string TerrainData::Encode() const {
  TableWriter writer;
  TransferAll(*this, writer);
  // A member is not moved on return by itself, so without this the bytes would be copied.
  return std::move(writer.bytes);
}

}  // namespace df
