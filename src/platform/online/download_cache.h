#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/http/http.h"
#include "platform/storage/archive.h"

namespace df {

struct Image;

template <class T>
struct Downloaded {
  std::shared_ptr<const T> value;  ///< null after an error
  std::string error;
};

/// A file on its way from the cache or the network. It enters the cache only once it is whole and has been opened.
template <class T>
struct Download : Pending<Downloaded<T>> {
  float Progress() const { return *call ? (*call)->Progress() : this->Done(); }

  std::shared_ptr<std::optional<HttpCall>> call = std::make_shared<std::optional<HttpCall>>();
};

/// Pictures kept in the data folder by their name below the base address, which may change between launches.
namespace ImageCache {

/// From the cache if it is there and sound, and otherwise from `baseUrl`/`name`.
Download<Image> Load(const std::string& baseUrl, const std::string& name);
void Remove(const std::string& name);

}  // namespace ImageCache

/// Archives kept in the data folder by name and hash.
namespace ArchiveCache {

bool Has(const std::string& name, const ArchiveHash& hash);

/// From the cache if it is there and sound, and otherwise from `baseUrl`/`name`.
Download<Archive> Load(const std::string& baseUrl, const std::string& name, const ArchiveHash& hash);
void RemoveOtherVersions(const std::string& name, const ArchiveHash& kept);
void Clear();

}  // namespace ArchiveCache
}  // namespace df
