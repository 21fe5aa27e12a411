/*
 * Reads the JSON files of texts into one map for each peer and looks keys up in that peer's
 * language. `SetLanguage` only changes an index and tells listeners, since every text is kept in
 * all languages. `Format` in the header joins `Get` and `Substitute`.
 */
#include "platform/localization/localization.h"

#include <map>

#include "platform/core/content.h"
#include "platform/core/data_codec.h"
#include "platform/core/peer.h"
#include "platform/core/strings.h"

namespace df {
namespace {

using Translations = std::array<std::string, Localization::kLanguages.size()>;

// A lone string is copied to every language, so lookups need not tell the two forms apart.
Translations ReadTranslations(const DataReader& entry) {
  Translations translations;
  if (entry.Value().IsString()) {
    translations.fill(entry.String());
  } else {
    entry.Read(translations);
  }
  if (std::ranges::any_of(translations, &std::string::empty)) entry.Fail("a translation is empty");
  return translations;
}

struct Texts {
  Texts() {
    for (const std::string& area : Content::List("texts", ".json")) Guarded([&] { Load("texts/" + area + ".json"); });
  }

  void Load(const std::string& file) {
    const Json json = Content::ReadJson(file);
    const DataReader reader(json, file);
    for (const Json::Member& member : reader.Members()) {
      Guarded([&] {
        // The map spans all files, so a key repeated in another file is reported too; `emplace`
        // keeps the first text.
        if (!byKey.emplace(member.key, ReadTranslations(reader[member])).second) reader[member].Fail("written twice");
      });
    }
  }

  std::map<std::string, Translations, std::less<>> byKey;
};

PeerLocal<Texts> texts;
PeerLocal<int> language{Localization::kEnglish};
PeerLocal<Event<>> changed;

}  // namespace

std::optional<int> Localization::FindLanguage(std::string_view locale) {
  // Cuts the locale at its first separator, so "pt_BR.UTF-8" is looked up as "pt"; without one the
  // whole string is compared. Case matters.
  const auto found = std::ranges::find(kLanguages, locale.substr(0, locale.find_first_of("_-.")), &Language::code);
  if (found == kLanguages.end()) return std::nullopt;
  return static_cast<int>(found - kLanguages.begin());
}

int Localization::CurrentLanguage() { return language; }

void Localization::SetLanguage(int index) {
  // Setting the current language again raises no event, and the range check is what lets `Get`
  // index without one.
  if (index == language || index < 0 || index >= std::ssize(kLanguages)) return;
  language = index;
  LanguageChanged()();
}

Event<>& Localization::LanguageChanged() { return *changed; }

bool Localization::Has(std::string_view key) { return texts->byKey.contains(key); }

std::string Localization::Get(std::string_view key) {
  const auto found = texts->byKey.find(key);
  return found == texts->byKey.end() ? std::string(key) : found->second[*language];
}

std::vector<std::string> Localization::Keys() {
  std::vector<std::string> keys;
  for (const auto& entry : texts->byKey) keys.push_back(entry.first);
  return keys;
}

// With the arguments "a" and "b", "{1}/{0} {5}" becomes "b/a {5}": a place without an argument
// stays as written. Inserted text is not searched for further places.
std::string Localization::Substitute(std::string_view pattern, std::span<const std::string> arguments) {
  std::string text;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const std::size_t close = pattern[at] == '{' ? pattern.find('}', at) : pattern.npos;
    const int index = close == pattern.npos ? -1 : ParseInt(pattern.substr(at + 1, close - at - 1)).value_or(-1);
    if (index >= 0 && index < std::ssize(arguments)) {
      text += arguments[index];
      // The loop's own step then passes the closing brace.
      at = close;
    } else {
      text += pattern[at];
    }
  }
  return text;
}

}  // namespace df
