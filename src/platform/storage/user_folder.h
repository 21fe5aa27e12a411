#pragma once

#include <filesystem>
#include <string_view>

namespace df {

/// The current peer's data folder: its saves, preferences, caches and device id. A peer that opens none (a tool, most
/// tests) has a temporary one that goes with it.
namespace UserFolder {

/// Makes the folder if need be and claims it for as long as the peer lives. Raises `StorageError` when it cannot be
/// written or another process or peer has it. Call it before anything is read from the folder.
void Open(const std::filesystem::path& folder);

/// Absolute. Worker jobs have no peer, so hand them the path.
const std::filesystem::path& Path();

/// The path of a name below the folder, such as "cache/map.png". One that leads outside raises `StorageError`.
std::filesystem::path PathOf(std::string_view name);

}  // namespace UserFolder
}  // namespace df
