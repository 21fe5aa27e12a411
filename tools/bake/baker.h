#pragma once

#include <span>

#include "bake/step.h"

namespace df {

struct BakeOptions {
  BakeFolders folders;
  /// The top of the checkout, where the steps' code lies.
  std::filesystem::path sources;
  /// Where the results of slow jobs are shared between checkouts; empty for nowhere.
  std::filesystem::path cache;
  /// Code changed after this time is not the code that is running, so nothing made with it is trusted later.
  std::filesystem::file_time_type builtAt = std::filesystem::file_time_type::max();
  bool serverOnly = false;
  /// When there are any, only the jobs whose name contains one of them run.
  std::vector<std::string> filters;
  /// Called as each job that has work to do begins, by one thread at a time.
  std::function<void(const std::string& job, int done, int total)> progress;
};

struct BakeResult {
  int baked = 0;
  int restored = 0;
  std::vector<std::string> errors;
};

/// Brings the asset folder up to date: runs the jobs whose inputs, settings or code changed, and removes what no job
/// makes any more. A stage with errors is the last to run.
BakeResult Bake(std::span<const BakeStep> steps, const BakeOptions& options);

}  // namespace df
