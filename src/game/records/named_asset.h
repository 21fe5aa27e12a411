#pragma once

#include <string>

#include "platform/core/data_asset.h"

namespace df {

/// A catalogue entry whose name and description follow the language. A key without a text leaves them empty.
struct NamedAsset : DataAsset {
  static void Describe(Type<NamedAsset>& type);

  /// Runs once the entry has been read.
  void Validate(const DataReader& source);
  void LanguageChanged();

  std::string nameTransID;
  std::string descrTransID;  ///< always `nameTransID` and "Desc"
  std::string name;
  std::string description;
};

}  // namespace df
