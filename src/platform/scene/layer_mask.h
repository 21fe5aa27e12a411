#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/core/data_codec.h"

namespace df {

inline constexpr int kLayerCount = 32;

/// A set of object layers. Data writes it as a list of layer numbers, `{"except": [...]}` or "all".
struct LayerMask {
  std::uint32_t bits = 0;

  static constexpr LayerMask All() { return {~0u}; }
  static constexpr LayerMask Of(std::initializer_list<int> layers) {
    LayerMask mask;
    for (const int layer : layers) mask.bits |= 1u << layer;
    return mask;
  }

  constexpr bool Has(int layer) const { return layer >= 0 && layer < kLayerCount && (bits >> layer & 1); }
  constexpr LayerMask operator|(LayerMask other) const { return {bits | other.bits}; }
  constexpr LayerMask operator&(LayerMask other) const { return {bits & other.bits}; }
  constexpr LayerMask operator~() const { return {~bits}; }
  bool operator==(const LayerMask&) const = default;
};

template <>
struct DataCodec<LayerMask> {
  static void Read(const DataReader& reader, LayerMask& to);
};

}  // namespace df
