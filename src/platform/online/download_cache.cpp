/*
 * Loads images and archives from a file cache or, failing that, from the network. Both caches
 * share one routine, which tries the file, then fetches, decodes and stores the bytes, and
 * completes the download exactly once on whichever path it ends. File access and decoding during a
 * load run on workers, while the routine waits for them.
 */
#include "platform/online/download_cache.h"

#include "platform/core/json.h"
#include "platform/core/workers.h"
#include "platform/model/image.h"
#include "platform/online/online.h"
#include "platform/storage/files.h"
#include "platform/storage/user_folder.h"

namespace df {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLane = "download cache";

template <class T>
using Decoder = T (*)(std::string_view bytes);

/// What does not open is of no use, and goes.
template <class T>
Downloaded<T> ReadCached(const fs::path& file, Decoder<T> decode) {
  try {
    // An absent file and one that does not decode both give an empty result, which sends LoadCor
    // to the network.
    if (const auto bytes = Files::Read(file)) return {std::make_shared<T>(decode(*bytes))};
  } catch (const DataError&) {
    Files::Remove(file);
  }
  return {};
}

template <class T>
Downloaded<T> OpenAndKeep(const fs::path& file, std::string_view bytes, Decoder<T> decode) {
  try {
    // Decoding comes first, so that bytes that do not open are never written to the cache.
    const auto value = std::make_shared<T>(decode(bytes));
    Files::Write(file, bytes);
    return {value};
  } catch (const std::runtime_error& error) {
    // Carries the message and no value, so the failure reaches the caller through the download.
    return {.error = error.what()};
  }
}

// The parameters are taken by value because the routine outlives the call to Start, whose
// references may be gone after the first wait.
template <class T>
Routine LoadCor(Download<T> download, std::string url, fs::path file, Decoder<T> decode) {
  const auto reading = Workers::Compute<Downloaded<T>>([file, decode] { return ReadCached(file, decode); }, kLane);
  co_await reading;
  // A hit ends here, without any request.
  if (reading.Value().value) co_return download.Complete(reading.Value());

  // Placed in the download, so that its holder can reach the running request.
  const HttpCall call = download.call->emplace(Online::Fetch(url));
  co_await call;
  if (!call.Value().Ok()) co_return download.Complete({.error = call.Value().error});

  const auto opening = Workers::Compute<Downloaded<T>>(
      [file, decode, bytes = call.Value().body] { return OpenAndKeep(file, bytes, decode); }, kLane);
  co_await opening;
  download.Complete(opening.Value());
}

template <class T>
Download<T> Start(const std::string& url, const fs::path& file, Decoder<T> decode) {
  const Download<T> download;
  StartPeerRoutine(LoadCor(download, url, file, decode));
  return download;
}

fs::path ImageFile(const std::string& name) { return UserFolder::PathOf("cache/images/" + name); }

fs::path ArchiveFile(const std::string& name, const ArchiveHash& hash) {
  // The hash is the file name, so versions of an archive lie side by side in one folder and a
  // changed hash misses the cache.
  return UserFolder::PathOf("cache/archives/" + name + "/" + hash.Text());
}

}  // namespace

Download<Image> ImageCache::Load(const std::string& baseUrl, const std::string& name) {
  // The file depends on the name alone, so the same name under another base address finds the same
  // cached image.
  return Start<Image>(baseUrl + "/" + name, ImageFile(name),
                      [](std::string_view bytes) { return Image::Decode(bytes, "the image"); });
}

void ImageCache::Remove(const std::string& name) { Files::Remove(ImageFile(name)); }

// Tells only that the file exists; whether it decodes shows in Load.
bool ArchiveCache::Has(const std::string& name, const ArchiveHash& hash) { return fs::exists(ArchiveFile(name, hash)); }

Download<Archive> ArchiveCache::Load(const std::string& baseUrl, const std::string& name, const ArchiveHash& hash) {
  return Start<Archive>(baseUrl + "/" + name, ArchiveFile(name, hash), Archive::Decode);
}

void ArchiveCache::RemoveOtherVersions(const std::string& name, const ArchiveHash& kept) {
  const fs::path keptFile = ArchiveFile(name, kept);
  std::error_code ignored;
  // With the error code, a folder that does not exist gives an empty loop instead of an exception.
  for (const auto& version : fs::directory_iterator(keptFile.parent_path(), ignored)) {
    if (version.path() != keptFile) fs::remove(version.path(), ignored);
  }
}

// A missing folder counts as nothing to remove; other failures throw.
void ArchiveCache::Clear() { fs::remove_all(UserFolder::PathOf("cache/archives")); }

}  // namespace df
