#pragma once

#include <functional>
#include <optional>

#include "bake/job_record.h"

namespace df {

/// Keeps the results of slow jobs outside the build folder, so that other checkouts and branches need not redo them.
/// It is only ever a short cut: whatever goes wrong in it counts as a miss.
class BakeCache {
 public:
  BakeCache(std::filesystem::path folder, std::filesystem::path assets)
      : folder(std::move(folder)), assets(std::move(assets)) {}

  /// Copies into the asset folder the outputs of a run with this key that `fits`.
  std::optional<JobRecord> Restore(const std::string& key, const std::function<bool(const JobRecord&)>& fits) const;
  void Store(const JobRecord& record) const;

  /// Drops the results unused for longest, until the rest fit in a gigabyte.
  void Trim() const;

 private:
  std::filesystem::path folder;
  std::filesystem::path assets;
};

}  // namespace df
