/*
 * Makes a folder under the system's temporary directory, with a fresh UUID in its name to keep
 * simultaneous runs apart, and deletes it on destruction.
 */
#include "testbed/temp_folder.h"

#include <fstream>

#include "platform/core/random.h"

namespace df {

TempFolder::TempFolder() : path(std::filesystem::temp_directory_path() / ("deadfall-" + NewUuid())) {
  std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path, ignored);
}

void TempFolder::Write(const std::filesystem::path& name, std::string_view bytes) const {
  std::filesystem::create_directories((path / name).parent_path());
  std::ofstream(path / name, std::ios::binary) << bytes;
}

}  // namespace df
