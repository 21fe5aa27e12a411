#pragma once

#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace df {

/// The players' accounts and their saved games. Whoever knows a device's id owns its account. Any thread may call it.
class Accounts {
 public:
  explicit Accounts(std::filesystem::path folder) : folder(std::move(folder)) {}

  /// The account's name, from which the id cannot be worked out; none for an id too short to be a secret.
  static std::optional<std::string> Of(std::string_view deviceId);

  /// A code stands for its account once.
  std::string IssueCode(const std::string& account);
  std::optional<std::string> Redeem(const std::string& code);

  /// Empty when there is none. `name` must be fit for a file.
  std::string Load(const std::string& account, const std::string& name) const;

  /// False when the account has no room for another saved game.
  bool Save(const std::string& account, const std::string& name, std::string_view bytes);

 private:
  struct Code {
    std::string code;
    std::string account;
  };

  const std::filesystem::path folder;
  std::mutex mutex;
  std::deque<Code> codes;
};

}  // namespace df
