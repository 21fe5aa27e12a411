#pragma once

#include "platform/core/data_codec.h"

namespace df {

/// An upright rectangle in interface units, y up.
struct Area {
  Vec2 min;
  Vec2 max;

  static Area Around(Vec2 center, Vec2 size) { return {center - size / 2.f, center + size / 2.f}; }

  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) / 2.f; }

  /// (0, 0) is the lower left corner and (1, 1) the upper right.
  Vec2 At(Vec2 share) const { return min + Size() * share; }
  bool Empty() const { return max.x <= min.x || max.y <= min.y; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  Area Within(const Area& other) const { return {glm::max(min, other.min), glm::min(max, other.max)}; }
  bool operator==(const Area&) const = default;
};

/// Space kept free at the edges. Data writes it as one number, [horizontal, vertical] or [left, top, right, bottom].
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;

  Vec2 Total() const { return {left + right, top + bottom}; }
  Area Inside(const Area& area) const { return {area.min + Vec2(left, bottom), area.max - Vec2(right, top)}; }
};

template <>
struct DataCodec<Insets> {
  static void Read(const DataReader& reader, Insets& to);
};

enum class Align { topLeft, top, topRight, left, center, right, bottomLeft, bottom, bottomRight };

/// The point of an area that an alignment names, for `Area::At`.
inline Vec2 ShareOf(Align align) {
  const int index = static_cast<int>(align);
  return Vec2(index % 3, 2 - index / 3) / 2.f;
}

}  // namespace df
