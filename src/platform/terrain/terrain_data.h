#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/type.h"
#include "platform/physics/height_field.h"

namespace df {

/// One tree of a terrain, or one of the small things scattered over it.
struct TreeInstance {
  static void Describe(Type<TreeInstance>& type);
  bool operator==(const TreeInstance&) const = default;

  Vec3 position;  ///< each axis from 0 to 1 of the terrain's size
  float widthScale = 1;
  float heightScale = 1;
  float rotation = 0;  ///< degrees
  ColorBytes color;
  ColorBytes lightmapColor;
  int prototypeIndex = 0;
};

/// What the bake makes of one square of land. Everything is measured from its lowest south-west corner.
struct TerrainData {
  /// The look of the ground at one corner of the height field. Snow lies where `cover` is above zero, with a sharp
  /// edge.
  struct Paint {
    ColorBytes snow;
    ColorBytes earth;
    float cover = 1;
  };

  /// A convex patch of colour that is draped over the ground: a piece of road, a furrow.
  struct Marking {
    enum class Surface : std::uint8_t { none, Asphalt, Dirt };

    std::array<Vec2, 4> corners;
    ColorBytes color;
    std::uint8_t layer = 0;           ///< higher ones lie on top
    bool fine = false;                ///< shown only from near
    Surface surface = Surface::none;  ///< the tag that steps and shots find there
    std::uint8_t unused = 0;
  };

  /// Raises `DataError`, naming `source`, for damaged bytes.
  static TerrainData Decode(std::string_view bytes, std::string_view source);
  std::string Encode() const;

  Vec3 Size() const { return {field.Size(), height, field.Size()}; }

  HeightField field;
  float height = 1;
  std::vector<Paint> paint;  ///< as `field.heights`
  std::vector<Marking> markings;
  std::vector<TreeInstance> trees;
  std::vector<TreeInstance> details;
};

}  // namespace df
