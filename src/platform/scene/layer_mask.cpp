/*
 * Turns the data forms of a layer mask into bits: the list [0, 3] sets bits 0 and 3, which makes
 * 9.
 */
#include "platform/scene/layer_mask.h"

namespace df {

void DataCodec<LayerMask>::Read(const DataReader& reader, LayerMask& to) {
  to = {};
  if (reader.Value() == Json("all")) {
    to = LayerMask::All();
  } else if (reader.Value().IsObject()) {
    reader.AllowOnly({"except"});
    to = ~reader["except"].As<LayerMask>();
  } else {
    for (std::size_t i = 0; i < reader.Size(); ++i) to.bits |= 1u << reader[i].Int(0, kLayerCount - 1);
  }
}

}  // namespace df
