/*
 * Keeps each peer's values in a table indexed by slot numbers that all peers share, and records
 * the order of creation for teardown.
 */
#include "platform/core/peer.h"

#include <atomic>
#include <stdexcept>

namespace df {

Peer::~Peer() {
  // Destructors that use a PeerLocal must reach this peer's values.
  const Scope scope(*this);
  while (!creationOrder.empty()) {
    const std::size_t slot = creationOrder.back();
    creationOrder.pop_back();
    // The slot is emptied before the value dies, and a value made meanwhile joins creationOrder
    // for a later pass.
    const Value dying = std::move(values[slot]);
  }
}

std::size_t Peer::NewSlot() {
  static std::atomic<std::size_t> count = 0;
  return count++;
}

void Peer::RequireCurrent() {
  if (!current) throw std::logic_error("A peer's value was used on a thread that has no current peer");
}

void* Peer::Store(std::size_t slot, Value value) {
  if (lent) throw std::logic_error("A peer's value was made on a thread it was only lent to");
  if (slot >= current->values.size()) current->values.resize(slot + 1);
  current->creationOrder.push_back(slot);
  current->values[slot] = std::move(value);
  return current->values[slot].get();
}

}  // namespace df
