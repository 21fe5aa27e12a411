#pragma once

#include "bake/map/geometry.h"
#include "platform/navigation/nav_builder.h"

// What the map's jobs hand each other.

namespace df::Mapping {

/// The list of sites and the outlines of their buildings, which the rig reads too.
inline constexpr std::string_view kPlacesFile = "baked_map/places.json";

inline std::string TerrainFile(IVec2 tile) { return fmt::format("baked_map/terrain/{}_{}.bin", tile.x, tile.y); }
inline std::string SurveyFile(IVec2 tile) { return fmt::format("baked_map/surveys/{}_{}.bin", tile.x, tile.y); }

/// All that one tile's navigation mesh is made from. While its bytes stay the same, that is not baked again.
struct Survey {
  /// The ground reaches this many cells beyond the tile.
  static constexpr int kMargin = 2;

  template <class Self, class Transfer>
  static void TransferAll(Self& survey, Transfer& transfer) {
    transfer(survey.ground.cells);
    transfer(survey.ground.cellSize);
    transfer(survey.ground.heights);
    transfer(survey.ground.holes);
    for (auto* sources : {&survey.built, &survey.scattered}) {
      transfer(sources->solids);
      transfer(sources->forbidden);
      transfer(sources->links);
    }
  }

  HeightField ground;
  NavSources built;      ///< has doorways and stairs, which need fine cells
  NavSources scattered;  ///< is only walked around
};

}  // namespace df::Mapping
