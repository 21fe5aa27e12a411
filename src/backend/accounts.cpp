/*
 * Names accounts by a hash of the device id, holds sign-in codes in memory and keeps saved games
 * as files, one folder per account. `IssueCode` and `Redeem` share the queue of codes under the
 * mutex. `Save` takes the same mutex, so that counting the files and writing one are a single step
 * among threads.
 */
#include "backend/accounts.h"

#include <fmt/ranges.h>
#include <openssl/sha.h>

#include "platform/core/random.h"
#include "platform/storage/files.h"

namespace df {
namespace {

constexpr std::size_t kShortestId = 16;
constexpr std::size_t kMostCodes = 1000;
constexpr int kMostSavedGames = 8;

}  // namespace

std::optional<std::string> Accounts::Of(std::string_view deviceId) {
  if (deviceId.size() < kShortestId) return std::nullopt;
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(deviceId.data()), deviceId.size(), digest.data());
  // Two hex digits for each of the 32 bytes, so the name has 64 characters and can serve as a
  // folder's name.
  return fmt::format("{:02x}", fmt::join(digest, ""));
}

std::string Accounts::IssueCode(const std::string& account) {
  const std::lock_guard lock(mutex);
  // The oldest code stands in front. With 1000 waiting, the next one issued makes the oldest
  // worthless.
  if (codes.size() == kMostCodes) codes.pop_front();
  codes.push_back({NewUuid(), account});
  return codes.back().code;
}

std::optional<std::string> Accounts::Redeem(const std::string& code) {
  const std::lock_guard lock(mutex);
  const auto found = std::ranges::find(codes, code, &Code::code);
  if (found == codes.end()) return std::nullopt;
  // Copied out, because erasing the entry ends the life of its string.
  const std::string account = found->account;
  codes.erase(found);
  return account;
}

std::string Accounts::Load(const std::string& account, const std::string& name) const {
  return Files::Read(folder / account / name).value_or("");
}

bool Accounts::Save(const std::string& account, const std::string& name, std::string_view bytes) {
  const std::lock_guard lock(mutex);
  const std::filesystem::path file = folder / account / name;
  std::error_code noFolder;
  // An account without a folder gives the end iterator and so a count of 0, not an exception.
  const auto kept = std::distance(std::filesystem::directory_iterator(file.parent_path(), noFolder), {});
  // With eight files kept, a ninth name is refused, but one of the eight can still be overwritten.
  if (kept >= kMostSavedGames && !std::filesystem::exists(file)) return false;
  Files::Write(file, bytes);
  return true;
}

}  // namespace df
