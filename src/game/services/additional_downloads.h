#pragma once

#include <memory>

#include "platform/core/peer.h"

namespace df {

struct NavData;

/// The map data that a client fetches from the content server.
class AdditionalDownloads {
 public:
  /// Null until it has been downloaded and opened.
  static inline PeerLocal<std::shared_ptr<const NavData>> russiaNBData;
};

}  // namespace df
