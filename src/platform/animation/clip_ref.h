#pragma once

#include <memory>
#include <string>

#include "platform/model/model.h"

namespace df {

/// A loaded clip, which keeps its model file loaded.
using SharedClip = std::shared_ptr<const Clip>;

/// Names one clip of a model file without loading it. Data writes it as "people/gestures:Wave".
struct ClipRef {
  explicit operator bool() const { return static_cast<bool>(model); }
  bool operator==(const ClipRef&) const = default;

  /// A bad file or a missing clip raises `DataError`.
  SharedClip Load() const;

  /// Yields null, having logged why, where `Load` would raise.
  Pending<SharedClip> LoadInBackground() const;

  ModelRef model;
  std::string name;
};

template <>
struct DataCodec<ClipRef> {
  static void Read(const DataReader& reader, ClipRef& to);
};

}  // namespace df
