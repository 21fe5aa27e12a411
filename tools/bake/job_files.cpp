/*
 * Finds, reads, writes and digests the files of a bake. BakeFolders looks in the asset folder
 * first and then in the data folder; JobFiles passes its calls on to it and notes each name with a
 * digest before the file is looked at, and each output once it is written. One mutex guards both
 * notes: digests are taken while it is held, but reads and writes run outside it.
 */
#include "bake/job_files.h"

#include <unistd.h>

#include <fstream>

#include "platform/core/strings.h"

namespace df {
namespace fs = std::filesystem;
namespace {

std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::is_directory(folder)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(folder).generic_string());
  }
  // A folder is walked in no set order; unsorted, the same files could give DigestOfPath different
  // digests.
  std::ranges::sort(names);
  return names;
}

}  // namespace

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // On Linux a stream can open on a folder too, so the second test turns that into the same error.
  if (!file || !fs::is_regular_file(path)) throw DataError(fmt::format("{}: cannot be read", path.string()));
  std::string bytes(fs::file_size(path), '\0');
  file.read(bytes.data(), std::ssize(bytes));
  return bytes;
}

void WriteWholeFile(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  // The process id keeps two bakes from writing into one partial file. It lies beside its target,
  // so the rename stays within one file system and replaces the old file in one step.
  const fs::path partial = fmt::format("{}.{}.partial", path.string(), getpid());
  std::ofstream file(partial, std::ios::binary);
  file.write(bytes.data(), std::ssize(bytes));
  file.close();
  // Closing flushes, so one test here covers opening, writing and flushing. On failure the old
  // file stays.
  if (!file) throw std::runtime_error(fmt::format("{}: cannot be written", path.string()));
  fs::rename(partial, path);
}

std::string DigestOf(std::string_view bytes) { return fmt::format("{:016x}", Hash64(bytes)); }

std::string DigestOfPath(const fs::path& path) {
  if (fs::is_regular_file(path)) return DigestOf(ReadWholeFile(path));
  std::string listing;
  for (const std::string& name : FilesBelow(path)) listing += name + DigestOf(ReadWholeFile(path / name));
  return listing.empty() ? "" : DigestOf(listing);
}

std::vector<std::string> BakeFolders::List(std::string_view folder, std::string_view extension) const {
  std::vector<std::string> names;
  for (const std::string& name : FilesBelow(data / folder)) {
    // With ".json", a file at a/b.json below `folder` is listed as a/b.
    if (name.ends_with(extension)) names.push_back(name.substr(0, name.size() - extension.size()));
  }
  return names;
}

bool BakeFolders::Exists(std::string_view name) const { return fs::exists(assets / name) || fs::exists(data / name); }

std::string BakeFolders::Read(std::string_view name) const {
  if (!Exists(name)) throw DataError(fmt::format("{}: there is no such file", name));
  return ReadWholeFile(fs::exists(assets / name) ? assets / name : data / name);
}

Json BakeFolders::ReadJson(std::string_view name) const {
  const std::string text = Read(name);
  try {
    return Json::Parse(text);
  } catch (const DataError& error) {
    throw DataError(fmt::format("{}: {}", name, error.what()));
  }
}

std::string BakeFolders::Digest(std::string_view name) const {
  // Both folders count, so a baked file that starts to hide an authored one changes the digest. A
  // name found in neither gives "/".
  return DigestOfPath(assets / name) + "/" + DigestOfPath(data / name);
}

bool JobFiles::Exists(std::string_view name) {
  // Noted even when the file is missing: the job then depends on its absence and must run again
  // once it appears.
  DependOn(name);
  return folders.Exists(name);
}

std::string JobFiles::Read(std::string_view name) {
  DependOn(name);
  return folders.Read(name);
}

Json JobFiles::ReadJson(std::string_view name) {
  DependOn(name);
  return folders.ReadJson(name);
}

void JobFiles::DependOn(std::string_view name) {
  const std::lock_guard lock(mutex);
  const auto [input, added] = inputs.try_emplace(std::string(name));
  // Only the first mention takes a digest; later reads of the same name keep it.
  if (added) input->second = folders.Digest(name);
}

void JobFiles::Write(std::string_view name, std::string_view bytes) {
  WriteWholeFile(folders.assets / name, bytes);
  const std::lock_guard lock(mutex);
  outputs.emplace_back(name);
}

}  // namespace df
