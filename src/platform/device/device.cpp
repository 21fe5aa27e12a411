#include "platform/device/device.h"

#include "platform/core/log.h"
#include "platform/core/peer.h"
#include "platform/core/random.h"
#include "platform/core/strings.h"
#include "platform/storage/files.h"
#include "platform/storage/user_folder.h"

namespace df {
namespace {

PeerLocal<std::string> uniqueId;

std::string LoadOrMakeId() {
  const std::filesystem::path file = UserFolder::PathOf("device-id");
  std::string id(Trim(Files::Read(file).value_or("")));
  if (id.empty()) Files::Write(file, id = NewUuid());
  Log::Hide(id);
  return id;
}

}  // namespace

const std::string& Device::UniqueId() {
  if (uniqueId->empty()) uniqueId = LoadOrMakeId();
  return uniqueId;
}

}  // namespace df
