#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/json.h"

namespace df {

/// Where a bake reads and writes. A name is a path below either folder, and a baked file hides an authored one.
struct BakeFolders {
  std::filesystem::path data;
  std::filesystem::path assets;

  /// The sorted names of the authored files below `folder` that end in `extension`, without either.
  std::vector<std::string> List(std::string_view folder, std::string_view extension) const;

  bool Exists(std::string_view name) const;

  /// These raise a `DataError` that names the file. ReadJson does not follow an "include".
  std::string Read(std::string_view name) const;
  Json ReadJson(std::string_view name) const;

  /// A digest of the named file, or of all files below the named folder; a missing one has a digest too.
  std::string Digest(std::string_view name) const;
};

/// The files of one run of a job. It notes what was read and written; any thread may call it.
class JobFiles {
 public:
  using Digests = std::map<std::string, std::string>;

  explicit JobFiles(BakeFolders folders) : folders(std::move(folders)) {}

  bool Exists(std::string_view name);
  std::string Read(std::string_view name);
  Json ReadJson(std::string_view name);

  /// Notes a file, or a whole folder, that the job reads by other means, such as through `Content`.
  void DependOn(std::string_view name);

  /// Writes below the asset folder, making the folders on the way.
  void Write(std::string_view name, std::string_view bytes);

  const Digests& Inputs() const { return inputs; }
  const std::vector<std::string>& Outputs() const { return outputs; }

 private:
  BakeFolders folders;
  std::mutex mutex;
  Digests inputs;
  std::vector<std::string> outputs;
};

std::string ReadWholeFile(const std::filesystem::path& path);

/// Nobody ever sees half of the file.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

/// Of a file's bytes, or of the names and bytes of all files below a folder. Empty when there is neither.
std::string DigestOfPath(const std::filesystem::path& path);
std::string DigestOf(std::string_view bytes);

}  // namespace df
