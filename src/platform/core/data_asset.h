#pragma once

#include <memory>
#include <string>

#include "platform/core/type.h"

namespace df {

/// The base of a record that has a file of its own and is shared by everything that names it, such as a kind of item.
/// Each peer loads it once and keeps it, so it is held and compared as `const T*`. A field of that type is written in
/// data as the file's name without ".json": "items/axe". Assets may name each other in circles.
class DataAsset {
 public:
  virtual ~DataAsset() = default;

  const std::string& AssetName() const { return assetName; }

  template <class T>
  static const T& Load(const std::string& name) {
    const auto make = []() -> std::unique_ptr<DataAsset> { return std::make_unique<T>(); };
    const auto read = [](const DataReader& reader, DataAsset& asset) { reader.Read(static_cast<T&>(asset)); };
    const T* asset = dynamic_cast<const T*>(&Load(name, make, read));
    if (!asset) throw DataError(name + ".json: is another kind of asset");
    return *asset;
  }

 private:
  static const DataAsset& Load(const std::string& name, std::unique_ptr<DataAsset> (*make)(),
                               void (*read)(const DataReader&, DataAsset&));

  std::string assetName;
};

template <std::derived_from<DataAsset> T>
struct DataCodec<const T*> {
  static void Read(const DataReader& reader, const T*& to) {
    to = nullptr;
    if (reader.IsNull()) return;
    const std::string& name = reader.String();
    try {
      to = &DataAsset::Load<T>(name);
    } catch (const DataError& error) {
      reader.Fail(error.what());
    }
  }

  static Json Write(const T* asset) { return asset ? Json(asset->AssetName()) : Json(); }
};

}  // namespace df
