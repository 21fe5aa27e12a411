/*
 * Keeps the player's chosen skin and gesture slots and stores them in the preferences.
 * LoadProducts reads both, replaces names that can no longer be had, then allows saving and writes
 * the result back; from then on each setter saves at once. A list is stored as one numbered key
 * for each element plus a "TotalLength" key. Availability joins the product catalogue with the
 * rented objects.
 */
#include "game/services/cosmetics/player_products.h"

#include "game/services/cosmetics/cosmetics_database.h"
#include "game/services/cosmetics/rent_manager.h"
#include "platform/storage/preferences.h"

namespace df {

namespace {

/// Takes the first `most` texts of a stored list out of the preferences.
std::vector<std::string> GetSavedFloatFromString(const std::string& key, int most) {
  std::vector<std::string> list;
  // The bound keeps a longer stored list from overrunning the caller's slots: with 15 stored and a
  // limit of 12, 12 are read. A length of 0 or less gives an empty list.
  for (int i = 0; i < std::min(Preferences::GetInt(key + "TotalLength"), most); ++i) {
    list.push_back(Preferences::GetString(key + std::to_string(i), PlayerProducts::kFreeSlot));
    Preferences::Delete(key + std::to_string(i));
  }
  // Must follow the loop, whose condition reads this key again on each pass.
  Preferences::Delete(key + "TotalLength");
  return list;
}

void SaveSomeArrayToPlayerPref(const std::string& key, std::span<const std::string> list) {
  for (std::size_t i = 0; i < list.size(); ++i) Preferences::SetString(key + std::to_string(i), list[i]);
  Preferences::SetInt(key + "TotalLength", static_cast<int>(list.size()));
}

}  // namespace

PeerLocal<PlayerProducts::Choice> PlayerProducts::choice;

PlayerProducts::Slots PlayerProducts::DefaultSlots() {
  Slots slots;
  slots.fill(kFreeSlot);
  // DefaultGestures may have at most kSlots entries, as the copy does not check for room. Slots
  // beyond them stay free.
  std::ranges::copy(ProductConstants::DefaultGestures, slots.begin());
  return slots;
}

std::string PlayerProducts::LoadProducts() {
  try {
    LoadPlayerSkin();
    LoadPlayerGestures();
  } catch (const DataError& error) {
    return error.what();
  }
  // Has to be set before the call below, because SaveProducts does nothing while it is false.
  // After a DataError it stays false, and later changes are not written to the preferences.
  choice->productsLoaded = true;
  SaveProducts();
  return {};
}

void PlayerProducts::LoadPlayerSkin() {
  const std::string stored = Preferences::GetString("playerSkin");
  // A stored name must both look like a skin and be available, so a skin whose rent no longer
  // counts gives way to the default.
  choice->playerSkin = CosmeticObject::IsSkin(stored) && IsAvailable(stored) ? stored : ProductConstants::DefaultSkin;
}

void PlayerProducts::LoadPlayerGestures() {
  Slots& slots = choice->playerGestures;
  slots = DefaultSlots();
  // Tells a player who has saved slots from one who never has, and who keeps the defaults. With a
  // shorter stored list, the slots after it are free.
  if (Preferences::Has("gesturesSaved")) {
    slots.fill(kFreeSlot);
    std::ranges::copy(GetSavedFloatFromString("playerGestures", kSlots), slots.begin());
  }
  if (IsAllGesturesDefault()) return;
  for (std::string& name : slots) {
    // Default gestures pass without a look at the catalogue, which does not list what everybody
    // starts with. A free slot stays free.
    if (!IsGestireDefault(name) && !(CosmeticObject::IsGesture(name) && IsAvailable(name))) name = kFreeSlot;
  }
}

void PlayerProducts::SaveProducts() {
  if (!choice->productsLoaded) return;
  Preferences::SetString("playerSkin", PlayerSkin());
  SaveSomeArrayToPlayerPref("playerGestures", PlayerGestures());
  Preferences::SetInt("gesturesSaved", 1);
  Preferences::Flush();
}

void PlayerProducts::SetPlayerSkin(const std::string& name) {
  choice->playerSkin = name;
  SaveProducts();
}

void PlayerProducts::SetPlayerGesture(const std::string& name, int slot) {
  // A slot outside 0 to 11 is ignored and nothing is saved.
  if (slot < 0 || slot >= kSlots) return;
  choice->playerGestures[slot] = name;
  SaveProducts();
}

bool PlayerProducts::IsGestireDefault(std::string_view name) {
  return name.empty() || std::ranges::count(ProductConstants::DefaultGestures, name) > 0;
}

bool PlayerProducts::IsAllGesturesDefault() { return std::ranges::all_of(PlayerGestures(), IsGestireDefault); }

int PlayerProducts::SlotOf(std::string_view name) {
  const auto slot = std::ranges::find(PlayerGestures(), name) - PlayerGestures().begin();
  // A name that is not found gives the distance to the end, 12, which becomes -1. Of two slots
  // with the same gesture the lower one is returned.
  return slot < kSlots ? static_cast<int>(slot) : -1;
}

bool PlayerProducts::IsAvailable(const std::string& name) {
  return ProductCatalogue::Get().Has(name) || RentManager::IsRented(name);
}

ProductConstants::Bundle PlayerProducts::GetProductsByBundleName(std::string_view name) {
  for (const ProductConstants::Bundle bundle : ProductConstants::AllBundles) {
    // The first element is the bundle's own name, so every entry of AllBundles needs at least one
    // element.
    if (bundle.front() == name) return bundle;
  }
  return {};
}

bool PlayerProducts::IsProductInBundle(std::string_view product, std::string_view bundle) {
  // An unknown bundle gives an empty list and so false. The bundle's own name counts as a product
  // in it, since it is the first element.
  return std::ranges::count(GetProductsByBundleName(bundle), product) > 0;
}

}  // namespace df
