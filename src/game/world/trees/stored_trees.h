#pragma once

#include <vector>

#include "game/records/tree_instance_sync.h"
#include "platform/core/data_codec.h"

namespace df {

/// A tile's trees in a save file. There are thousands, so they are one text: their bytes on the wire, in hexadecimal.
struct StoredTrees {
  std::vector<TreeInstanceSync> trees;
};

template <>
struct DataCodec<StoredTrees> {
  static void Read(const DataReader& reader, StoredTrees& to);
  static Json Write(const StoredTrees& from);
};

}  // namespace df
