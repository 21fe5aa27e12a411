/*
 * Lists a job for each sound that has a recipe, and bakes the variants of that sound into files.
 * The databases are read once to list the jobs; a job then carries its own recipe and reads the
 * shared parts file when it runs.
 */
#include <fmt/format.h>

#include "bake/sounds/synthesis.h"
#include "bake/step.h"
#include "platform/audio/sound.h"
#include "platform/core/strings.h"

namespace df {
namespace {

constexpr std::string_view kPartsFile = "sound_parts.json";

void BakeSound(JobFiles& files, const LibrarySound& sound, const Json& entry) {
  const std::string place = fmt::format("sounds/{}.json: {}", sound.database, sound.name);
  const DataReader recipe(entry, place);
  const Json parts = files.ReadJson(kPartsFile);
  for (SoundClip clip{sound}; clip.variant <= SoundInfo::Read(recipe).variants; ++clip.variant) {
    // The number passed on hangs on the clip's file name alone, not on the order in which sounds
    // are baked.
    files.Write(clip.File(), Synthesise(recipe, DataReader(parts, kPartsFile), Hash64(clip.File())).Encode());
  }
}

/// A sound without "layers" is a recording that lies among the data.
std::vector<BakeJob> ListSounds(const BakeFolders& folders) {
  std::vector<BakeJob> jobs;
  for (const std::string& database : folders.List("sounds", ".json")) {
    const std::string file = fmt::format("sounds/{}.json", database);
    const Json sounds = folders.ReadJson(file);
    for (const Json::Member& member : DataReader(sounds, file).Members()) {
      if (!member.value.Find("layers")) continue;
      const LibrarySound sound{database, member.key};
      // The job outlives `sounds`, so it holds the entry by value.
      const auto bake = [sound, entry = member.value](JobFiles& files) { BakeSound(files, sound, entry); };
      // The recipe's text goes with the job, and changes when this recipe does, whatever happens
      // to its neighbours.
      jobs.push_back({SoundClip{sound}.File(), bake, member.value.Dump()});
    }
  }
  return jobs;
}

const BakeStepRegistration kStep({.name = "sounds", .code = {"tools/bake/sounds"}, .list = ListSounds});

}  // namespace
}  // namespace df
