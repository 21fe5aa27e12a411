/*
 * Reads the command line, then either draws a preview of some models or bakes the assets. Main
 * fills one BakeOptions, lets the parser add to it, and hands it to BakeAssets; a preview uses
 * only its folders. Errors, progress and totals go to stderr and the facts of a preview to stdout.
 * A bake with errors and an exception that reaches main both end with exit code 1.
 */
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "bake/baker.h"
#include "bake/pictures/preview.h"
#include "platform/core/content.h"

namespace df {
namespace fs = std::filesystem;
namespace {

// With neither variable set the path is empty, and an empty path means that no cache is shared.
fs::path CacheFolder() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME")) return fs::path(cache) / "deadfall/bake";
  if (const char* home = std::getenv("HOME")) return fs::path(home) / ".cache/deadfall/bake";
  return {};
}

void ShowProgress(const std::string& job, int done, int total) {
  // The line is cleared and written over, so a short job name leaves nothing of a longer one
  // behind. It has no line break, which is why BakeAssets clears it once more before printing
  // anything else.
  fmt::print(stderr, "\r\033[KBaking [{}/{}] {}", done, total, job);
}

int BakeAssets(BakeOptions options) {
  // In a log file or a pipe the control codes would only be litter, so progress stays unset there.
  const bool terminal = isatty(STDERR_FILENO);
  if (terminal) options.progress = ShowProgress;
  const auto start = std::chrono::steady_clock::now();
  const BakeResult result = Bake(RegisteredBakeSteps(), options);
  const std::chrono::duration<float> time = std::chrono::steady_clock::now() - start;

  if (terminal) fmt::print(stderr, "\r\033[K");
  for (const std::string& error : result.errors) fmt::print(stderr, "error: {}\n", error);
  // A run that found nothing to do prints no totals.
  if (result.baked + result.restored > 0) {
    fmt::print(stderr, "Baked {} and took {} from the cache in {:.1f} s\n", result.baked, result.restored,
               time.count());
  }
  return result.errors.empty() ? 0 : 1;
}

// The parser keeps references to `options` and `out` and fills them during the parse, so both must
// live until then.
CLI::App* AddPreviewCommand(CLI::App& app, Modelling::PreviewOptions& options, std::string& out) {
  CLI::App* command = app.add_subcommand("preview", "Draws models from their sources, without baking");
  command->add_option("model", options.models, "Such as weapons/rifle, or weapons/ for all there")->required();
  command->add_option("--out", out, "The PNG file to write")->capture_default_str();
  command->add_option("--clip", options.clips, "Strips of the clips whose name contains one of these")->delimiter(',');
  // An argument such as 20,45 is split at the comma into the two numbers expected.
  command->add_option("--view", options.view, "PITCH,YAW of the camera")->delimiter(',')->expected(2);
  command->add_option("--eye", options.eye, "X,Y,Z,PITCH,YAW of a player's eye")->delimiter(',')->expected(5);
  command->add_option("--slice", options.slice, "LOW,HIGH: only these heights")->delimiter(',')->expected(2);
  command->add_option("--moments", options.moments, "How many of each clip")->check(CLI::Range(1, 16));
  command->add_option("--width", options.width, "In pixels")->check(CLI::Range(256, 4096));
  command->add_flag("--collision", options.collision, "The collision meshes instead");
  command->add_option("--level", options.level, "A coarser level of the body, from 1")->check(CLI::Range(1, 8));
  command->add_flag("--icons", options.icons, "The icons instead");
  return command;
}

int Main(int argc, char** argv) {
  // /proc/self/exe leads to the running program, so `builtAt` is the time at which this binary was
  // written.
  BakeOptions options{.folders = {Content::DataFolder(), Content::AssetFolder()},
                      .sources = Content::DataFolder() / "..",
                      .builtAt = fs::last_write_time("/proc/self/exe")};
  bool noCache = false;
  CLI::App app("Bakes the game's data into assets, redoing only what changed.", "deadfall-bake");
  app.add_option("filter", options.filters, "Only the jobs whose name contains one of these");
  app.add_flag("--server", options.serverOnly, "Only what a dedicated server needs");
  app.add_flag("--no-cache", noCache, "Leave alone the cache that checkouts share");
  Modelling::PreviewOptions previewOptions;
  std::string previewFile = "preview.png";
  const CLI::App* previewCommand = AddPreviewCommand(app, previewOptions, previewFile);
  // The macro returns from Main on a bad argument and also after --help, so nothing below runs
  // then.
  CLI11_PARSE(app, argc, argv);

  if (previewCommand->parsed()) {
    const Modelling::Preview preview = Modelling::DrawPreview(options.folders, previewOptions);
    WriteWholeFile(previewFile, preview.png);
    fmt::print("{}", preview.facts);
    return 0;
  }
  // The cache is empty until here, so --no-cache needs no more than skipping this line.
  if (!noCache) options.cache = CacheFolder();
  return BakeAssets(options);
}

}  // namespace
}  // namespace df

int main(int argc, char** argv) try { return df::Main(argc, argv); } catch (const std::exception& error) {
  fmt::print(stderr, "error: {}\n", error.what());
  return 1;
}
