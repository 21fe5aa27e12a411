/*
 * Times the way to a server on a worker, first by an ICMP echo and then, if that brings nothing,
 * by a probe of its UDP port. The jobs are spread in turn over a few named lanes, so that servers
 * that keep silent hold up a bounded number of workers.
 */
#include "platform/online/ping.h"

#include <arpa/inet.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <unistd.h>

#include "platform/core/peer.h"
#include "platform/core/workers.h"
#include "platform/net/transport.h"

namespace df {
namespace {

using std::chrono::milliseconds;

// Given to each of the two attempts separately.
constexpr milliseconds kPatience{1000};

/// Silent servers take no more workers than this.
constexpr int kLanes = 4;

PeerLocal<int> nextLane{0};

std::optional<milliseconds> Echo(const std::string& address) {
  sockaddr_in target{.sin_family = AF_INET};
  // Takes a numeric IPv4 address; a host name or an IPv6 address gives no echo result.
  if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) return std::nullopt;
  // A datagram socket for ICMP needs no root rights on Linux, but the system may still refuse it
  // to this user's group.
  pollfd link{.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP), .events = POLLIN};
  if (link.fd < 0) return std::nullopt;

  icmphdr packet{.type = ICMP_ECHO};  // the system fills in the rest
  const auto start = std::chrono::steady_clock::now();
  // Each step runs only if the one before it succeeded. `poll` limits the wait, and the read
  // itself does not block.
  const bool answered =
      sendto(link.fd, &packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&target), sizeof target) > 0 &&
      poll(&link, 1, kPatience.count()) > 0 && recv(link.fd, &packet, sizeof packet, MSG_DONTWAIT) > 0;
  close(link.fd);
  if (!answered) return std::nullopt;
  return std::chrono::round<milliseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace

Ping::Ping(std::string address, std::uint16_t port) {
  // The weak pointer does not keep `wanted` alive, so a job whose `Ping` is gone by its turn sends
  // nothing.
  auto measure = [address = std::move(address), port, owner = std::weak_ptr(wanted)]() -> std::optional<int> {
    if (owner.expired()) return std::nullopt;
    std::optional<milliseconds> way = Echo(address);
    if (!way) way = ProbeUdpServer(address, port, kPatience);
    return way ? std::optional<int>(way->count()) : std::nullopt;
  };
  // The lanes go 1, 2, 3, 0 and round again.
  nextLane = (nextLane + 1) % kLanes;
  time = Workers::Compute<std::optional<int>>(std::move(measure), fmt::format("ping {}", *nextLane));
}

}  // namespace df
