/*
 * Reads edge insets from data; a pair [8, 4] becomes left 8, top 4, right 8, bottom 4.
 */
#include "platform/ui/area.h"

namespace df {

void DataCodec<Insets>::Read(const DataReader& reader, Insets& to) {
  const bool pair = reader.Value().IsArray() && reader.Size() == 2;
  const Vec4 sides = pair ? Vec4(reader.As<Vec2>(), reader.As<Vec2>()) : reader.As<Vec4>();
  to = {sides.x, sides.y, sides.z, sides.w};
}

}  // namespace df
