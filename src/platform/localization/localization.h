#pragma once

#include <fmt/format.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/event.h"

namespace df {

/// The texts of the game, by key, in the current peer's language. Every file in `data/texts/` holds some of them, each
/// with its translations in the order of `kLanguages`:
///
///     {"UI/Main/Cancel": ["Отмена", "Cancel", "Hủy", "ยกเลิก", "Cancelar", "Адмена", "Cancelar", "取消"]}
///
/// A text that reads the same in every language is written once, without the list.
namespace Localization {

struct Language {
  std::string_view code;
  std::string_view name;  ///< as its own speakers write it
};

inline constexpr std::array<Language, 8> kLanguages{{{"ru", "Русский"},
                                                     {"en", "English"},
                                                     {"vi", "Tiếng Việt"},
                                                     {"th", "ไทย"},
                                                     {"pt", "Português"},
                                                     {"be", "Беларуская"},
                                                     {"es", "Español"},
                                                     {"zh", "中文"}}};
inline constexpr int kEnglish = 1;

/// The index of the language of a code or locale, such as "pt" or "pt_BR.UTF-8".
std::optional<int> FindLanguage(std::string_view locale);

/// An index into `kLanguages`; English at first. An index that is none is ignored.
int CurrentLanguage();
void SetLanguage(int index);
Event<>& LanguageChanged();

bool Has(std::string_view key);

/// The text, or the key itself when there is none.
std::string Get(std::string_view key);

/// Every key, sorted.
std::vector<std::string> Keys();

/// Puts the arguments in the places "{0}", "{1}" and so on.
std::string Substitute(std::string_view pattern, std::span<const std::string> arguments);

template <class... Args>
std::string Format(std::string_view key, const Args&... args) {
  const std::array<std::string, sizeof...(Args)> arguments{fmt::to_string(args)...};
  return Substitute(Get(key), arguments);
}

}  // namespace Localization
}  // namespace df
