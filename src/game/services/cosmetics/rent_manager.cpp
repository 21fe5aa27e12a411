/*
 * Connects the skin and gesture tracks with the saved records, the downloaded offer, the shop and
 * the message a player sends on joining. Init builds both tracks together, which is why isInited
 * looks at the skin track alone. Questions about renting something new need isReady, whereas those
 * about a rent already running need only the tracks, and answer with false, -1 or nothing before
 * Init.
 */
#include "game/services/cosmetics/rent_manager.h"

#include "game/records/create_player_message.h"
#include "game/services/cloud/cloud_save_manager.h"
#include "game/services/cloud/firebase_init.h"
#include "game/services/cloud/game_services_init.h"
#include "game/services/cloud/time_util.h"
#include "game/services/cosmetics/cosmetics_database.h"
#include "game/services/cosmetics/player_products.h"
#include "game/services/shop/in_app_manager.h"
#include "game/services/shop/rent_ui.h"
#include "platform/ui/popup.h"

namespace df {

REGISTER_COMPONENT(RentManager);

void RentManager::Describe(Type<RentManager>& type) {
  type.Field("skinUI", &RentManager::skinUI);
  type.Field("gestureUI", &RentManager::gestureUI);
}

void RentManager::Init() {
  if (isInited()) return;
  using Offers = RealtimeDatabaseManager::Rent;
  *skinLogic = std::make_unique<RentLogic>(*CloudSaveManager::rentStateSkins, *Offers::Skins, RentLogic::kSkins);
  *gestureLogic =
      std::make_unique<RentLogic>(*CloudSaveManager::rentStateGestures, *Offers::Gestures, RentLogic::kGestures);
  // Resume judges a saved rent by network time and the offer's durations; without them it could
  // close one that is still running.
  if (!HasOfferAndTime()) return;
  SkinLogic()->Resume();
  GestureLogic()->Resume();
}

bool RentManager::HasOfferAndTime() {
  return TimeUtil::isInitialized && RealtimeDatabaseManager::isInited && !RealtimeDatabaseManager::isFailed;
}

bool RentManager::isReady() {
  return isInited() && HasOfferAndTime() && FirebaseInit::isInited && !FirebaseInit::isInitFailed &&
         GameServicesInit::isInited() && CloudSaveManager::initSuccess;
}

bool RentManager::IsRented(const std::string& name) {
  return isInited() && (SkinLogic()->IsRented(name) || GestureLogic()->IsRented(name));
}

std::optional<UtcTime> RentManager::IsEachCd(const std::string& name) {
  if (!isInited()) return {};
  if (!CosmeticObject::IsSkin(name) && !CosmeticObject::IsGesture(name)) {
    Log::Error("Wrong name");
    return {};
  }
  const auto until = (CosmeticObject::IsSkin(name) ? SkinLogic() : GestureLogic())->CoolDownEnd(name);
  return until && TimeUtil::UtcNow() <= *until ? until : std::nullopt;
}

void RentManager::Rent(const std::string& name) {
  RentLogic* track = IsSkinCanRent(name) ? SkinLogic() : IsGestureCanRent(name) ? GestureLogic() : nullptr;
  if (!track) return;
  track->Rent(name);
  if (InAppManager::Instance) InAppManager::Instance->UpdateAll();
}

void RentManager::PlayerDie() {
  if (!isInited()) return;
  SkinLogic()->PlayerDie();
  GestureLogic()->PlayerDie();
  // A rent lost by death raises no timer event, so the shop is refreshed here, once for both
  // tracks.
  ReloadChoice();
}

void RentManager::ReloadChoice() {
  if (!InAppManager::Instance) return;
  InAppManager::Instance->UpdateAll();
  InAppManager::Instance->LoadProducts();
}

void RentManager::FillJoinRecord(CreatePlayerMessage& record) {
  record.playerSkin = PlayerProducts::PlayerSkin();
  record.playerGestures.assign(PlayerProducts::PlayerGestures().begin(), PlayerProducts::PlayerGestures().end());
  // The skin must be in the record before this line asks about it. -1 stands for not rented as
  // well as for rented without a limit of lives.
  record.rentSkinLives = IsRented(record.playerSkin) ? SkinLogic()->Lives() : -1;
  record.rentGestureId = RentedGestureSlot();
  record.rentGestureLives = record.rentGestureId >= 0 ? GestureLogic()->Lives() : -1;
}

int RentManager::RentedGestureSlot() {
  return isInited() && GestureLogic()->Lives() >= 0 ? PlayerProducts::SlotOf(GestureLogic()->rentState.Name) : -1;
}

// Ask before PlayerDie takes the life: at 1 the slot is returned, at 2 the gesture survives the
// death and the result is -1.
int RentManager::SlotLostAtDeath() { return isInited() && GestureLogic()->Lives() == 1 ? RentedGestureSlot() : -1; }

void RentManager::OnStart() {
  // isReady also vouches that the tracks exist, so they can be dereferenced below.
  if (!isReady()) return Get<Popup>()->Hide();
  skinUI->Setup(*SkinLogic());
  gestureUI->Setup(*GestureLogic());
}

}  // namespace df
