/*
 * Runs the bake jobs whose results are out of date and keeps a ledger of what each job read and
 * wrote. Run goes through the stages in order: it lists a stage's jobs, drops those that are up to
 * date, and runs the rest in parallel, taking results from the cache where they fit. An error lets
 * the current stage finish but stops the later ones. The mutex guards the result, the records and
 * the input digests while jobs run.
 */
#include "bake/baker.h"

#include "bake/bake_cache.h"

namespace df {
namespace fs = std::filesystem;
namespace {

constexpr auto kLedger = "baked.json";
constexpr std::chrono::milliseconds kWorthCaching{150};
constexpr BakeStage kStages[] = {BakeStage::models, BakeStage::map, BakeStage::navigation, BakeStage::pictures,
                                 BakeStage::packing};

struct Task {
  BakeJob job;
  std::string key;
};

// A folder counts as changed if something inside it is newer, at any depth. Its own time is not
// looked at, and an empty folder counts as unchanged.
bool ChangedSince(const fs::path& path, fs::file_time_type time) {
  if (!fs::is_directory(path)) return fs::last_write_time(path) > time;
  return std::ranges::any_of(fs::directory_iterator(path),
                             [&](const auto& entry) { return ChangedSince(entry.path(), time); });
}

class Baker {
 public:
  explicit Baker(const BakeOptions& options) : options(options), assets(options.folders.assets) {
    if (!options.cache.empty()) cache.emplace(options.cache, assets);
  }

  BakeResult Run(std::span<const BakeStep> steps) {
    LoadLedger();
    const std::set<std::string> outputsBefore = Outputs();
    for (const BakeStage stage : kStages) {
      // A stage is listed only after the one before has run, so its steps can find the files that
      // stage made.
      if (result.errors.empty()) RunTasks(ListTasks(steps, stage));
    }
    // Forgets jobs that no step lists any more. After an error the listing may be incomplete, so
    // the old records stay.
    if (result.errors.empty()) std::erase_if(records, [&](const auto& entry) { return !listed.contains(entry.first); });
    const std::set<std::string> outputs = Outputs();
    // Removes files that no record claims now. If a job made a.png and b.png before and makes only
    // a.png today, b.png goes.
    for (const std::string& name : outputsBefore) {
      if (!outputs.contains(name)) fs::remove(assets / name);
    }
    SaveLedger();
    // Restoring adds nothing to the cache, so it is trimmed only after something was really baked.
    if (cache && result.baked > 0) cache->Trim();
    return result;
  }

 private:
  void LoadLedger() try {
    const Json ledger = options.folders.ReadJson(kLedger);
    for (const auto& [name, record] : ledger.AsMembers()) records[name] = JobRecord::FromJson(record);
  } catch (const DataError&) {
    // The ledger may have been read halfway. Without records each wanted job counts as out of
    // date.
    records.clear();
  }

  void SaveLedger() const {
    Json::Members ledger;
    for (const auto& [name, record] : records) ledger.push_back({name, record.ToJson()});
    WriteWholeFile(assets / kLedger, Json(ledger).Dump());
  }

  std::set<std::string> Outputs() const {
    std::set<std::string> names;
    for (const auto& [job, record] : records) names.insert(record.outputs.begin(), record.outputs.end());
    return names;
  }

  std::string CodeVersion(const BakeStep& step) const {
    std::string version;
    for (const std::string& name : step.code) {
      version += DigestOfPath(options.sources / name);
      if (!ChangedSince(options.sources / name, options.builtAt)) continue;
      // Sources newer than the program are not what it runs. Mixing in the build time gives these
      // results a key of their own, so a rebuilt program does not take them for its own work.
      version += std::to_string(options.builtAt.time_since_epoch().count());
    }
    return version;
  }

  bool Wanted(const BakeStep& step, const BakeJob& job) const {
    if (options.serverOnly && !step.forServer) return false;
    const auto matches = [&](const std::string& filter) { return job.name.find(filter) != std::string::npos; };
    return options.filters.empty() || std::ranges::any_of(options.filters, matches);
  }

  std::vector<Task> ListTasks(std::span<const BakeStep> steps, BakeStage stage) {
    // An earlier stage may have rewritten files that this one reads, so digests are remembered for
    // one stage only.
    inputDigests.clear();
    std::vector<Task> tasks;
    for (const BakeStep& step : steps) {
      if (step.stage != stage) continue;
      try {
        const std::string version = CodeVersion(step);
        for (BakeJob& job : step.list(options.folders)) {
          // Names are noted before the filters apply, so a filtered bake does not make Run forget
          // the jobs it skips.
          if (!listed.insert(job.name).second) throw DataError(fmt::format("two jobs make {}", job.name));
          // The inputs are not part of the key, as they are known only once a job has run;
          // InputsUnchanged compares them instead.
          std::string key = DigestOf(version + job.name + job.settings);
          if (Wanted(step, job) && !UpToDate(job.name, key)) tasks.push_back({std::move(job), std::move(key)});
        }
      } catch (const std::exception& error) {
        result.errors.push_back(fmt::format("{}: {}", step.name, error.what()));
      }
    }
    return tasks;
  }

  // Each input is digested once per stage, on first demand. This takes the mutex, which is not
  // recursive, so callers must not hold it.
  bool InputsUnchanged(const JobRecord& record) {
    const std::lock_guard lock(mutex);
    return std::ranges::all_of(record.inputs, [&](const auto& input) {
      const auto [known, added] = inputDigests.try_emplace(input.first);
      if (added) known->second = options.folders.Digest(input.first);
      return known->second == input.second;
    });
  }

  // Outputs are only checked for existence, not content. A key cleared by RunTasks matches
  // nothing, so an interrupted job runs again.
  bool UpToDate(const std::string& name, const std::string& key) {
    const auto found = records.find(name);
    if (found == records.end() || found->second.key != key) return false;
    const auto exists = [&](const std::string& output) { return fs::exists(assets / output); };
    return std::ranges::all_of(found->second.outputs, exists) && InputsUnchanged(found->second);
  }

  void RunTasks(const std::vector<Task>& tasks) {
    if (tasks.empty()) return;
    // Should the bake be interrupted, what these jobs were replacing must not pass for finished.
    for (const Task& task : tasks) records[task.job.name].key.clear();
    SaveLedger();
    total += tasks.size();
    // Failures are caught for each job, so the others still finish and their records are kept.
    ParallelFor(tasks.size(), [&](int index) {
      try {
        RunTask(tasks[index]);
      } catch (const std::exception& error) {
        const std::lock_guard lock(mutex);
        result.errors.push_back(fmt::format("{}: {}", tasks[index].job.name, error.what()));
      }
    });
  }

  void RunTask(const Task& task) {
    if (options.progress) {
      const std::lock_guard lock(mutex);
      options.progress(task.job.name, result.baked + result.restored, total);
    }
    const auto fits = [this](const JobRecord& record) { return InputsUnchanged(record); };
    // Called without the lock, because Restore calls back into InputsUnchanged, which takes it.
    const std::optional<JobRecord> restored = cache ? cache->Restore(task.key, fits) : std::nullopt;
    JobRecord record = restored ? *restored : Make(task);
    const std::lock_guard lock(mutex);
    ++(restored ? result.restored : result.baked);
    records[task.job.name] = std::move(record);
  }

  // Runs without the lock so that jobs can overlap. JobFiles notes what the job reads and writes,
  // and that becomes the record. Only jobs slower than kWorthCaching are stored.
  JobRecord Make(const Task& task) const {
    const auto start = std::chrono::steady_clock::now();
    JobFiles files(options.folders);
    task.job.run(files);
    const JobRecord record{task.key, files.Inputs(), files.Outputs()};
    if (cache && std::chrono::steady_clock::now() - start > kWorthCaching) cache->Store(record);
    return record;
  }

  // Both references point into the caller's options, which must outlive the Baker.
  const BakeOptions& options;
  const fs::path& assets;
  std::optional<BakeCache> cache;
  std::mutex mutex;
  std::map<std::string, JobRecord> records;
  JobFiles::Digests inputDigests;
  std::set<std::string> listed;
  int total = 0;
  BakeResult result;
};

}  // namespace

BakeResult Bake(std::span<const BakeStep> steps, const BakeOptions& options) { return Baker(options).Run(steps); }

}  // namespace df
