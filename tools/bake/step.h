#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bake/job_files.h"

namespace df {

/// A stage starts when the one before it is done, so its jobs may read what that one wrote.
enum class BakeStage { models, map, navigation, pictures, packing };

/// One unit of work. It runs on a worker thread beside others, and reports a fault by throwing.
struct BakeJob {
  /// Unique, and by custom the main output, such as "models/axe.glb". Filters match it.
  std::string name;
  /// Reads and writes through `files`, which is how the bake knows when to run it again.
  std::function<void(JobFiles& files)> run;
  /// Whatever else the result depends on, such as the job's own row of a table that the step read.
  std::string settings;
};

/// One kind of baking. A step registers itself from its own source file:
///
///     const BakeStepRegistration kStep({.name = "sounds", .code = {"tools/bake/sounds"}, .list = ListSounds});
struct BakeStep {
  std::string name;
  BakeStage stage = BakeStage::models;
  /// Whether a dedicated server needs the outputs.
  bool forServer = false;
  /// The source folders or files, from the top of the checkout, whose change makes every job run again.
  std::vector<std::string> code;
  /// Runs at every bake, so it only names the jobs and leaves the work to them.
  std::function<std::vector<BakeJob>(const BakeFolders& folders)> list;
};

struct BakeStepRegistration {
  explicit BakeStepRegistration(BakeStep step);
};

const std::vector<BakeStep>& RegisteredBakeSteps();

/// DEADFALL_JOBS, or else the number of cores.
int BakeThreadCount();

/// Calls `work` for 0 to `count` - 1 on several threads, and passes on the first exception.
void ParallelFor(int count, const std::function<void(int)>& work);

}  // namespace df
