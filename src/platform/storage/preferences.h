#pragma once

#include <string>
#include <string_view>

namespace df {

/// The current peer's settings by key, kept in its data folder. A key that is absent or holds another kind of value
/// reads as `fallback`.
namespace Preferences {

bool Has(std::string_view key);
void Delete(std::string_view key);

int GetInt(std::string_view key, int fallback = 0);
float GetFloat(std::string_view key, float fallback = 0);
std::string GetString(std::string_view key, std::string fallback = {});

void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, const std::string& value);

/// Writes in the background, so it is cheap enough to call for each move of a slider. Closing the peer flushes too.
void Flush();

}  // namespace Preferences
}  // namespace df
