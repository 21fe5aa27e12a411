/*
 * Reads a set of sights from data. A list has its entries read as sets of their own and joined bit
 * by bit, so pistol_1 with x4_1 gives 4 | 32 = 36.
 */
#include "game/records/item_kinds.h"

namespace df {
namespace {

constexpr std::pair<std::string_view, Optics> kOpticsNames[] = {
    {"camera_1", Optics::camera_1}, {"pistol_1", Optics::pistol_1}, {"x2Kol_1", Optics::x2Kol_1},
    {"x2x4_1", Optics::x2x4_1},     {"x4_1", Optics::x4_1},         {"sniper_x6_1", Optics::sniper_x6_1},
};

}  // namespace

void DataCodec<OpticsSet>::Read(const DataReader& reader, OpticsSet& to) {
  to = {};
  if (reader.Value().IsArray()) {
    for (const OpticsSet one : reader.As<std::vector<OpticsSet>>()) to.bits |= one.bits;
    return;
  }
  for (const auto& [name, flag] : kOpticsNames) {
    if (name == reader.String()) to = flag;
  }
  // An empty list has already returned above as an empty set; a lone unknown name fails here.
  if (to.bits == 0) reader.Fail("no such sight");
}

}  // namespace df
