#pragma once

#include <optional>
#include <string>

#include "platform/core/json.h"

/// Records as JSON in plain ASCII, each in the file "data/<name>.txt" of the data folder. Failures are only logged.
namespace df::DataSaver {

/// Every character outside ASCII becomes "?".
void saveData(const Json& record, const std::string& name);
std::optional<Json> loadData(const std::string& name);
bool deleteData(const std::string& name);

}  // namespace df::DataSaver
