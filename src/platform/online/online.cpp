/*
 * Sends requests for the online services under two sets of limits: the time-out of the settings
 * for small ones, fixed bounds for downloads.
 */
#include "platform/online/online.h"

#include "platform/core/peer.h"

namespace df {
namespace {

constexpr float kLongestDownload = 3600;  // seconds
// 256 << 20 is 268435456 bytes, or 256 MiB.
constexpr std::size_t kLargestDownload = 256 << 20;

PeerLocal<OnlineSettings> settings;

}  // namespace

OnlineSettings& Online::Settings() { return settings; }

HttpCall Online::Ask(HttpRequest request) {
  // Replaces whatever time-out the caller has set.
  request.timeout = settings->timeout;
  return Http::Send(std::move(request));
}

HttpCall Online::Fetch(std::string url) {
  return Http::Send({.url = std::move(url), .timeout = kLongestDownload, .maxResponseSize = kLargestDownload});
}

}  // namespace df
