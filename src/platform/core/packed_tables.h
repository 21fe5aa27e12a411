#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/json.h"

namespace df {

/// Baked files that are plain values and tables of them, as they lie in memory. A record must have no padding, or the
/// same bake would give different bytes.
class TableWriter {
 public:
  template <class T>
  void operator()(const T& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  }

  template <class T>
  void operator()(const std::vector<T>& table) {
    (*this)(static_cast<std::uint32_t>(table.size()));
    for (const T& row : table) (*this)(row);
  }

  std::string bytes;
};

/// Raises `DataError`, naming `source`, when the bytes run out.
class TableReader {
 public:
  TableReader(std::string_view bytes, std::string_view source) : bytes(bytes), source(source) {}

  template <class T>
  void operator()(T& value) {
    Require(bytes.size() >= sizeof value);
    std::memcpy(static_cast<void*>(&value), bytes.data(), sizeof value);
    bytes.remove_prefix(sizeof value);
  }

  template <class T>
  void operator()(std::vector<T>& table) {
    std::uint32_t count = 0;
    (*this)(count);
    Require(count <= bytes.size() / sizeof(T));
    table.resize(count);
    for (T& row : table) (*this)(row);
  }

  void Require(bool holds) const {
    if (!holds) throw DataError(std::string(source) + ": is damaged");
  }

 private:
  std::string_view bytes;
  std::string_view source;
};

}  // namespace df
