/*
 * Turns sound names in data into catalogue entries, and clips into the paths of their sample
 * files. `SoundInfo::Find` reads a database when it is first asked for and keeps it for the peer,
 * so the pointers it returns stay valid. The codecs look names and variants up there while
 * reading, so a wrong one is reported through the reader that met it.
 */
#include "platform/audio/sound.h"

#include <fmt/format.h>

#include "platform/core/content.h"
#include "platform/core/peer.h"
#include "platform/core/strings.h"

namespace df {
namespace {

using Database = std::map<std::string, SoundInfo>;

PeerLocal<std::map<std::string, Database>> databases;

// "Bubble Pop" becomes "bubble_pop".
std::string AsFileName(std::string_view name) { return ReplaceAll(ToLowerAscii(name), " ", "_"); }

Database ReadDatabase(const std::string& name) {
  Database sounds;
  const std::string file = fmt::format("sounds/{}.json", AsFileName(name));
  // A missing catalogue gives an empty database, which `Find` keeps like any other: its sounds are
  // unknown, and the file is not looked for again.
  if (!Content::Exists(file)) return sounds;
  const Json json = Content::ReadJson(file);
  const DataReader reader(json, file);
  for (const Json::Member& member : reader.Members()) sounds[member.key] = SoundInfo::Read(reader[member]);
  return sounds;
}

LibrarySound ParseSound(const DataReader& reader, const std::string& text) {
  const std::vector<std::string> pieces = Split(text, '/');
  // A text without a slash puts the same piece in both fields, and one with two slashes loses its
  // middle, so the count is checked as well as the catalogue.
  const LibrarySound sound{pieces.front(), pieces.back()};
  if (pieces.size() != 2 || !SoundInfo::Find(sound)) reader.Fail(fmt::format("there is no sound \"{}\"", text));
  return sound;
}

/// Calls `read` for each element of a list, or for the value itself.
void ForEachListed(const DataReader& reader, const std::function<void(const DataReader&)>& read) {
  if (reader.IsNull()) return;
  if (!reader.Value().IsArray()) return read(reader);
  for (std::size_t i = 0; i < reader.Size(); ++i) read(reader[i]);
}

}  // namespace

std::string SoundClip::File() const {
  return fmt::format("sounds/{}/{}_{}.wav", AsFileName(sound.database), AsFileName(sound.name), variant);
}

const SoundInfo* SoundInfo::Find(const LibrarySound& sound) {
  auto database = databases->find(sound.database);
  if (database == databases->end()) database = databases->emplace(sound.database, ReadDatabase(sound.database)).first;
  const auto found = database->second.find(sound.name);
  return found == database->second.end() ? nullptr : &found->second;
}

SoundInfo SoundInfo::Read(const DataReader& entry) {
  const SoundInfo info{entry.Get("variants", 1), entry.Get("pitchSpread", 0.0f), entry.Get("loop", false),
                       entry.Get("bus", AudioBus::sounds)};
  if (info.variants < 1) entry.Fail("needs at least one variant");
  return info;
}

void DataCodec<LibrarySound>::Read(const DataReader& reader, LibrarySound& to) {
  to = reader.IsNull() ? LibrarySound() : ParseSound(reader, reader.String());
}

Json DataCodec<LibrarySound>::Write(const LibrarySound& sound) {
  return sound ? Json(sound.database + "/" + sound.name) : Json();
}

void DataCodec<SoundClip>::Read(const DataReader& reader, SoundClip& to) {
  to = {};
  if (reader.IsNull()) return;
  const std::vector<std::string> pieces = Split(reader.String(), '#');
  // "Steps/Wood" gives variant 1 and "Steps/Wood#2" variant 2. A number that cannot be parsed
  // becomes 0, which the range check below refuses.
  to = {ParseSound(reader, pieces.front()), pieces.size() > 1 ? ParseInt(pieces[1]).value_or(0) : 1};
  if (to.variant < 1 || to.variant > SoundInfo::Find(to.sound)->variants) reader.Fail("there is no such variant");
}

void DataCodec<std::vector<SoundClip>>::Read(const DataReader& reader, std::vector<SoundClip>& to) {
  to.clear();
  ForEachListed(reader, [&to](const DataReader& element) {
    // Without a "#" the clip reads as variant 1 and the loop runs on to the last, so a sound with
    // 3 variants adds 1, 2 and 3. With "#2" it adds just the second.
    const bool all = element.String().find('#') == std::string::npos;
    SoundClip clip = element.As<SoundClip>();
    const int last = all ? SoundInfo::Find(clip.sound)->variants : clip.variant;
    for (; clip.variant <= last; ++clip.variant) to.push_back(clip);
  });
}

void DataCodec<std::vector<LibrarySound>>::Read(const DataReader& reader, std::vector<LibrarySound>& to) {
  to.clear();
  ForEachListed(reader, [&to](const DataReader& element) { to.push_back(element.As<LibrarySound>()); });
}

}  // namespace df
