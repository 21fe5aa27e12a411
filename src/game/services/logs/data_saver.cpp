/*
 * Turns records into text files and back, with missing files and caught errors reported to the log
 * and, where there is one, in the return value. All three operations build the path with FileOf,
 * so the same name leads to the same file; loading and deleting first ask Exists.
 */
#include "game/services/logs/data_saver.h"

#include "platform/core/log.h"
#include "platform/core/strings.h"
#include "platform/storage/files.h"
#include "platform/storage/user_folder.h"

namespace df {
namespace {

namespace fs = std::filesystem;

fs::path FileOf(const std::string& name) { return UserFolder::PathOf("data/" + name + ".txt"); }
// For log lines only; the files are opened by the unchanged path.
std::string Shown(const fs::path& file) { return ReplaceAll(file.string(), "/", "\\"); }

bool Exists(const fs::path& file) {
  if (!fs::exists(file.parent_path())) {
    Log::Warning("Directory does not exist");
  } else if (!fs::exists(file)) {
    Log::Message("File does not exist");
  }
  return fs::exists(file);
}

std::string ToAscii(std::string text) {
  std::erase_if(text, [](unsigned char byte) { return byte >> 6 == 0b10; });  // all but the first byte of a character
  std::ranges::replace_if(
      text, [](unsigned char byte) { return byte >> 7; }, '?');
  return text;
}

}  // namespace

void DataSaver::saveData(const Json& record, const std::string& name) {
  const fs::path file = FileOf(name);
  try {
    Files::Write(file, ToAscii(record.Dump(true)));
    Log::Message("Saved Data to: {}", Shown(file));
  } catch (const StorageError& error) {
    Log::Warning("Failed To PlayerInfo Data to: {}", Shown(file));
    Log::Warning("Error: {}", error.what());
  }
}

std::optional<Json> DataSaver::loadData(const std::string& name) {
  const fs::path file = FileOf(name);
  if (!Exists(file)) return std::nullopt;
  // Whatever is caught here ends as nullopt, like a missing file, so the caller cannot tell the
  // two apart.
  try {
    const std::string text = Files::Read(file).value_or("");
    Log::Message("Loaded Data from: {}", Shown(file));
    return Json::Parse(text);
  } catch (const std::runtime_error& error) {
    Log::Warning("Failed To Load Data from: {}", Shown(file));
    Log::Warning("Error: {}", error.what());
    return std::nullopt;
  }
}

bool DataSaver::deleteData(const std::string& name) {
  const fs::path file = FileOf(name);
  if (!Exists(file)) return false;
  try {
    Files::Remove(file);
    Log::Message("Data deleted from: {}", Shown(file));
    return true;
  } catch (const StorageError& error) {
    Log::Warning("Failed To Delete Data: {}", error.what());
    return false;
  }
}

}  // namespace df
