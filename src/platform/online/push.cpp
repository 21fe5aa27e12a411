/*
 * Turns files in an inbox folder into push events. After `Initialize`, a routine empties the
 * folder on a worker, waits for the texts, raises `received` for each one that parses, and sleeps
 * for a second before the next round.
 */
#include "platform/online/push.h"

#include "platform/core/data_codec.h"
#include "platform/core/peer.h"
#include "platform/core/strings.h"
#include "platform/core/workers.h"
#include "platform/device/device.h"
#include "platform/storage/files.h"
#include "platform/storage/user_folder.h"

namespace df {
namespace {

PeerLocal<std::string> subscriptionId;
PeerLocal<Event<const PushNotification&>> received;

std::vector<std::string> EmptyInbox(const std::filesystem::path& inbox) {
  // The set sorts by path, since a directory is listed in no fixed order, and lets the listing end
  // before files are removed.
  std::set<std::filesystem::path> files;
  // With an error code, a missing folder gives an empty loop instead of an exception.
  std::error_code noInbox;
  for (const auto& entry : std::filesystem::directory_iterator(inbox, noInbox)) {
    if (entry.path().extension() == ".json") files.insert(entry.path());
  }
  std::vector<std::string> messages;
  for (const auto& file : files) {
    messages.push_back(Files::Read(file).value_or(""));
    // Removed before it is delivered, so a message that does not parse is not met again in the
    // next round.
    Files::Remove(file);
  }
  return messages;
}

// A missing body or map becomes empty. A `DataError` drops this message alone, and the rest of the
// batch still follows.
void Deliver(const std::string& message) {
  try {
    const Json json = Json::Parse(message);
    const DataReader reader(json, "inbox");
    (*received)(
        {reader.Get<std::string>("body", ""), reader.Get<std::map<std::string, std::string>>("additionalData", {})});
  } catch (const DataError& error) {
    Log::Warning("A push message is dropped: {}", error.what());
  }
}

Routine WatchInbox(std::filesystem::path inbox) {
  while (true) {
    const auto messages = Workers::Compute<std::vector<std::string>>([inbox] { return EmptyInbox(inbox); });
    co_await messages;
    std::ranges::for_each(messages.Value(), Deliver);
    co_await Seconds(1);
  }
}

}  // namespace

void Push::Initialize(const std::string& applicationId) {
  // The id doubles as the mark of having started: a later call, even with another application id,
  // starts no second routine.
  if (!subscriptionId->empty()) return;
  // Padded to 16 hexadecimal digits, so a hash of 255 gives "00000000000000ff".
  subscriptionId = fmt::format("{:016x}", Hash64(applicationId + Device::UniqueId()));
  StartPeerRoutine(WatchInbox(UserFolder::PathOf("inbox")));
}

const std::string& Push::SubscriptionId() { return subscriptionId; }
Event<const PushNotification&>& Push::Received() { return received; }

}  // namespace df
