/*
 * Loads each asset once per peer and hands out the same object from then on.
 */
#include "platform/core/data_asset.h"

#include "platform/core/content.h"
#include "platform/core/peer.h"

namespace df {
namespace {

struct Library {
  std::vector<std::unique_ptr<DataAsset>> all;  // also those that failed, which others may already point at
  std::unordered_map<std::string, const DataAsset*> byName;
};

PeerLocal<Library> library;

}  // namespace

const DataAsset& DataAsset::Load(const std::string& name, std::unique_ptr<DataAsset> (*make)(),
                                 void (*read)(const DataReader&, DataAsset&)) {
  if (const auto known = library->byName.find(name); known != library->byName.end()) return *known->second;

  const std::string file = name + ".json";
  const Json json = Content::ReadJson(file);
  DataAsset& asset = *library->all.emplace_back(make());
  asset.assetName = name;
  // Entered before its fields are read, so that circles end: if A names B and B names A, B gets
  // the address of the unfinished A.
  library->byName[name] = &asset;
  try {
    read(DataReader(json, file), asset);
  } catch (const DataError&) {
    // A later load tries the file again, while the object itself stays in `all`.
    library->byName.erase(name);
    throw;
  }
  return asset;
}

}  // namespace df
