/*
 * Downloads the "rent" node once and turns it into two offers, one from the keys that begin with
 * "skin" and one from those that begin with "gesture". Init awaits the node, Rent::Init parses it,
 * and each RentObject reads its own keys. A failed download, text that is not JSON and a wrong key
 * all end in isFailed.
 */
#include "game/services/cloud/realtime_database_manager.h"

#include "game/services/cloud/time_util.h"
#include "platform/core/strings.h"
#include "platform/online/cloud.h"

namespace df {
namespace {

using RentObject = RealtimeDatabaseManager::Rent::RentObject;

constexpr std::array<std::pair<const char*, int RentObject::*>, 7> kNumbers{
    {{"Cd", &RentObject::cd},
     {"Duration", &RentObject::duration},
     {"EachCd", &RentObject::eachCd},
     {"ExtendCount", &RentObject::extendCount},
     {"StartCount", &RentObject::startCount},
     {"DeathsCount", &RentObject::deathsCount},
     {"SpecialDuration", &RentObject::specialDuration}}};

// Values that are not strings come back as their JSON text, so true and "true", or 7 and "7", read
// alike. A missing key gives nullopt.
std::optional<std::string> TextAt(const Json& node, const std::string& key) {
  const Json* value = node.Find(key);
  if (!value) return std::nullopt;
  return value->IsString() ? value->AsString() : value->Dump();
}

bool FailKey(const std::string& key) {
  Log::Error("Realtime Database get value failed with key: {}", key);
  return false;
}

}  // namespace

PeerLocal<RentObject> RealtimeDatabaseManager::Rent::Skins;
PeerLocal<RentObject> RealtimeDatabaseManager::Rent::Gestures;

int RentObject::PackNumber(int specialDuration, UtcTime time) {
  constexpr int kHalfMonth = 14, kMonth = 31, kWeek = 7, kPacks = 4;
  constexpr std::array kPackOfMonth{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 4, 4};
  const std::chrono::year_month_day date = std::chrono::floor<std::chrono::days>(time);
  const int day = static_cast<int>(unsigned{date.day()}), month = static_cast<int>(unsigned{date.month()});
  // Odd months use packs 1 and 2, even months 3 and 4, with the change after day 14: 14 March
  // gives 1, 15 March gives 2 and 15 April gives 4.
  if (specialDuration == kHalfMonth) return (month % 2 == 1 ? 1 : 3) + (day > kHalfMonth);
  if (specialDuration == kMonth) return kPackOfMonth.at(month - 1);
  // Days 1 to 7 give pack 1 and days 8 to 14 pack 2. Day 29 would give 5, so the last days of a
  // month stay with pack 4.
  return std::min((day - 1) / kWeek + 1, kPacks);
}

bool RentObject::Init(const Json& dSnap, const std::string& prefix) {
  *this = {};
  const std::string flag = ToLowerAscii(Trim(TextAt(dSnap, prefix + "Special").value_or("")));
  special = flag == "true";
  bool sound = special || flag == "false";
  for (const auto& [suffix, field] : kNumbers) {
    const std::optional<int> number = ParseInt(TextAt(dSnap, prefix + suffix).value_or(""));
    this->*field = number.value_or(0);
    // The loop goes on after a bad number, which stays 0, so that one launch logs all the wrong
    // ones.
    if (!number) sound = FailKey(prefix + suffix);
  }
  if (!sound || !special) return sound;

  // Needs specialDuration, which the loop above has read. With a weekly offer for skins, the 10th
  // of a month asks for "skinPack2".
  const std::string packKey = fmt::format("{}Pack{}", prefix, PackNumber(specialDuration, TimeUtil::UtcNow()));
  std::optional<std::string> pack = TextAt(dSnap, packKey);
  if (!pack) return FailKey(packKey);
  std::erase(*pack, ' ');
  if (pack->empty()) {
    Log::Error("Realtime Database packString is null");
    return false;
  }
  availablesForRent = Split(*pack, ',');
  return true;
}

bool RealtimeDatabaseManager::Rent::Init(const std::string& node) {
  try {
    const Json dSnap = Json::Parse(node);
    // Kept in a variable so that the gestures are read even when the skins are wrong; a plain &&
    // with the skins first would skip them.
    const bool skins = Skins->Init(dSnap, "skin");
    return Gestures->Init(dSnap, "gesture") && skins;
  } catch (const DataError& error) {
    Log::Error("Realtime Database get snapshot failed with: {}", error.what());
    return false;
  }
}

Routine RealtimeDatabaseManager::Init() {
  const HttpCall call = Cloud::ReadNode("rent");
  const HttpResponse node = co_await call;
  if (!node.Ok()) Log::Error("Realtime Database get snapshot failed with: {}", node.error);
  if (!node.Ok() || !Rent::Init(node.body)) isFailed = true;
  // Comes last, and after failures too, so whoever sees isInited finds isFailed and the offers
  // settled.
  isInited = true;
}

}  // namespace df
