/*
 * Wraps a vector so that it changes only through methods that first make the change and then call
 * Callback with its kind. Subscribers are given neither the index nor the element and have to look
 * at the list for those.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/event.h"

namespace df {

/// A list that tells its subscribers what kind of change was made, after each one.
template <class T>
class EventList {
 public:
  enum class Operation : std::uint8_t { OP_ADD, OP_CLEAR, OP_INSERT, OP_REMOVEAT, OP_SET };

  const std::vector<T>& Items() const { return items; }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
  int Count() const { return static_cast<int>(items.size()); }
  const T& operator[](int index) const { return items.at(index); }

  void Add(T item) {
    items.push_back(std::move(item));
    Callback(Operation::OP_ADD);
  }

  void Clear() {
    items.clear();
    Callback(Operation::OP_CLEAR);
  }

  void Insert(int index, T item) {
    items.insert(items.begin() + index, std::move(item));
    Callback(Operation::OP_INSERT);
  }

  // Takes out the first equal element only, and calls nobody when there is none. For shared
  // pointers, equal means the same object.
  bool Remove(const T& item) {
    const auto found = std::ranges::find(items, item);
    if (found == items.end()) return false;
    RemoveAt(static_cast<int>(found - items.begin()));
    return true;
  }

  void RemoveAt(int index) {
    items.erase(items.begin() + index);
    Callback(Operation::OP_REMOVEAT);
  }

  void Set(int index, T item) {
    // An equal value is no change. A bad index raises std::out_of_range here, before the unchecked
    // access below.
    if (items.at(index) == item) return;
    items[index] = std::move(item);
    Callback(Operation::OP_SET);
  }

  Event<Operation> Callback;

 private:
  std::vector<T> items;
};

}  // namespace df
