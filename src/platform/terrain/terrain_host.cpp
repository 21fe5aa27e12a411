/*
 * Supplies the clock and the gate that spaces out the loading of scenes.
 */
#include "platform/terrain/terrain_host.h"

namespace df {

void BoundsDouble::Describe(Type<BoundsDouble>& type) {
  type.Field("center", &BoundsDouble::center);
  type.Field("size", &BoundsDouble::size);
}

std::int64_t TerrainHost::Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Utc().time_since_epoch()).count();
}

bool TerrainHost::TakeLoadingTurn() {
  // With a threshold of 100 and a last turn at 1000, 1099 is refused and 1100 granted. The
  // absolute difference keeps a clock set far back from blocking turns until it catches up.
  if (std::abs(Now() - m_lastTerrainLoadedTimeStamp) < m_terrainLoadingTresholdMS) return false;
  m_lastTerrainLoadedTimeStamp = Now();
  return true;
}

}  // namespace df
