/*
 * Keeps finished job results in a folder for each key and copies them back when a stored record
 * still fits. Store writes an entry, Restore tries the entries under a key until one fits, and
 * Trim deletes old ones by the file times that Restore renews. Exceptions end the call quietly, so
 * a caller sees at worst a miss.
 */
#include "bake/bake_cache.h"

#include <fstream>

namespace df {
namespace fs = std::filesystem;
namespace {

constexpr std::uintmax_t kCapacity = 1 << 30;

// An entry is one file: the record on a line, then for each output its size on a line and its bytes.
std::optional<JobRecord> Unpack(const fs::path& entry, const fs::path& assets,
                                const std::function<bool(const JobRecord&)>& fits) {
  std::ifstream file(entry, std::ios::binary);
  std::string line;
  std::getline(file, line);
  const JobRecord record = JobRecord::FromJson(Json::Parse(line));
  if (!fits(record)) return std::nullopt;
  for (const std::string& name : record.outputs) {
    std::getline(file, line);
    std::string bytes(std::stoull(line), '\0');
    if (!file.read(bytes.data(), std::ssize(bytes))) return std::nullopt;
    WriteWholeFile(assets / name, bytes);
  }
  // Marks the entry as just used, which puts it among the last that Trim would drop.
  fs::last_write_time(entry, fs::file_time_type::clock::now());
  return record;
}

}  // namespace

std::optional<JobRecord> BakeCache::Restore(const std::string& key,
                                            const std::function<bool(const JobRecord&)>& fits) const try {
  if (!fs::is_directory(folder / key)) return std::nullopt;
  for (const auto& entry : fs::directory_iterator(folder / key)) {
    if (auto record = Unpack(entry.path(), assets, fits)) return record;
  }
  return std::nullopt;
} catch (const std::exception&) {
  return std::nullopt;
}

void BakeCache::Store(const JobRecord& record) const try {
  const std::string head = record.ToJson().Dump();
  std::string entry = head + "\n";
  for (const std::string& name : record.outputs) {
    const std::string bytes = ReadWholeFile(assets / name);
    entry += fmt::format("{}\n", bytes.size()) + bytes;
  }
  // The file is named by the digest of its record, so runs with the same key but different inputs
  // lie side by side, while an identical record replaces itself.
  WriteWholeFile(folder / record.key / DigestOf(head), entry);
} catch (const std::exception&) {
}

void BakeCache::Trim() const try {
  std::vector<std::pair<fs::file_time_type, fs::path>> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) entries.emplace_back(entry.last_write_time(), entry.path());
  }
  // Newest come first, and the sum also counts removed files. With 600, 500 and 10 MB the sums are
  // 600, 1100 and 1110, so the second and the third both go.
  std::ranges::sort(entries, std::greater());
  std::uintmax_t size = 0;
  for (const auto& [used, path] : entries) {
    size += fs::file_size(path);
    if (size <= kCapacity) continue;
    fs::remove(path);
    if (fs::is_empty(path.parent_path())) fs::remove(path.parent_path());
  }
} catch (const std::exception&) {
}

}  // namespace df
