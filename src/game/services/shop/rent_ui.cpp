/*
 * Shows one rent track: its counts of views, the time left and the rented item, with a button that
 * plays an ad. Setup ties the card to the track's timers, and their ends and the ad's result lead
 * back to Refresh, which works the whole display out again from the track. The card keeps no
 * counts itself: a watched ad is passed to the track, as an extension or as a view towards the
 * start.
 */
#include "game/services/shop/rent_ui.h"

#include "game/records/time_formatter.h"
#include "game/services/ads/ads_manager.h"
#include "game/services/cosmetics/cosmetics_database.h"
#include "game/services/cosmetics/rent_logic.h"
#include "game/services/shop/in_app_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"

namespace df {

REGISTER_COMPONENT(RentUI);

void RentUI::Describe(Type<RentUI>& type) {
  type.Field("loading", &RentUI::loading);
  type.Field("skull", &RentUI::skull);
  type.Field("deathsCount", &RentUI::deathsCount);
  type.Field("objectImage", &RentUI::objectImage);
  type.Field("goEmpty", &RentUI::goEmpty);
  type.Field("tName", &RentUI::tName);
  type.Field("watchCount", &RentUI::watchCount);
  type.Field("timer", &RentUI::timer);
  type.Field("bWatch", &RentUI::bWatch);
  type.Field("tWatch", &RentUI::tWatch);
}

void RentUI::Setup(RentLogic& track) {
  // Only the address is kept, so the track has to outlive the card and any ad callback that holds
  // it.
  rentLogic = &track;
  track.curTimer.OnTimerTick.Add(this, &RentUI::OnCurTimerTick);
  track.curTimer.OnTimerEnd.Add(this, &RentUI::Refresh);
  track.totalTimer.OnTimerEnd.Add(this, &RentUI::Refresh);
  bWatch->clicked.Add(this, &RentUI::Watch);
  Refresh();
}

void RentUI::Refresh() {
  const RentLogic& track = *rentLogic;
  const RentState& state = track.rentState;
  loading->SetActive(false);
  skull->SetActive(track.databaseData.deathsCount != 0);
  deathsCount->SetText(fmt::format("x<size=48>{}", track.databaseData.deathsCount));
  // A negative start count switches the line to extensions: -1 with 2 of 5 extensions reads "2 /
  // 5", while 1 of 3 start views reads "1 / 3".
  watchCount->SetText(state.StartWatchesCount < 0
                          ? fmt::format("{} / {}", state.ExtendWatchesCount, track.ExtendLimit())
                          : fmt::format("{} / {}", state.StartWatchesCount, track.databaseData.startCount));
  const std::chrono::duration<double> duration = std::chrono::hours(track.databaseData.duration);
  // With no rent running, the timer shows the full length of one, in seconds: a duration of 2
  // hours gives 7200.
  OnCurTimerTick(track.curTimer.isCounting() ? track.curTimer.Remaining() : duration.count());
  SetupSprite();
  SetupButton();
}

void RentUI::SetupButton() {
  RentLogic& track = *rentLogic;
  const bool running = track.curTimer.isCounting();
  // Removed first, so that repeated refreshes do not add the handler twice and the countdown does
  // not write over the button's own label.
  track.totalTimer.OnTimerTick.Remove(this);
  // The button can be offered while a rent runs or while the total timer is idle, as long as
  // extensions are left. Otherwise it is disabled and its label counts the total timer down.
  if ((running || !track.totalTimer.isCounting()) && track.rentState.ExtendWatchesCount < track.ExtendLimit()) {
    // With 3 views needed, the third makes this true. The button is then disabled and asks for a
    // choice, as no further view is needed.
    const bool earned = !running && track.rentState.StartWatchesCount >= track.databaseData.startCount;
    bWatch->SetInteractable(!earned);
    tWatch->SetKey(running ? "UI/Rent/Extend" : earned ? "UI/Rent/Choose" : "UI/Rent/Watch");
    return;
  }
  bWatch->SetInteractable(false);
  track.totalTimer.OnTimerTick.Add(this, &RentUI::OnTotalTimerTick);
  // The label is filled at once instead of waiting for the next tick, and a time already past
  // shows as zero.
  OnTotalTimerTick(std::max(0., track.totalTimer.Remaining()));
}

void RentUI::SetupSprite() {
  const std::string& name = rentLogic->rentState.Name;
  const CosmeticObject* rented =
      rentLogic->IsRented(name) ? CosmeticsDatabaseManager::Instance->GetByName(name) : nullptr;
  goEmpty->SetActive(!rented);
  // The image stays hidden until its icon has come, so the last item's picture does not appear
  // beside the new name.
  objectImage->GetObject().SetActive(false);
  tName->SetText(rented ? InAppManager::GetProductData(name).value_or("") : "");
  if (!rented) return icon.Release();
  icon.Load(*this, rented->shopIcon, [this](const Sprite& sprite) {
    objectImage->SetSprite(sprite);
    // The rent may have ended while the icon loaded, and goEmpty tells whether there is still an
    // item to show.
    objectImage->GetObject().SetActive(sprite && !goEmpty->ActiveSelf());
  });
}

void RentUI::OnCurTimerTick(double seconds) { timer->SetText(TimeFormatter::GetLocalizedTime(seconds)); }
void RentUI::OnTotalTimerTick(double seconds) { tWatch->SetText(TimeFormatter::GetLocalizedTime(seconds)); }

// The view counts even if the popup has been closed meanwhile.
void RentUI::Watch() {
  // Settled before the ad plays, so a rent that ends meanwhile does not turn an extension into a
  // start view.
  const bool extend = rentLogic->curTimer.isCounting();
  loading->SetActive(true);
  AdsManager::Instance().ShowRewarded(extend ? "rentExtend" : "rentStart",
                                      [card = Ref(this), track = rentLogic, extend](bool watched, const std::string&) {
                                        if (watched) extend ? track->Extend() : track->CountStartWatch();
                                        // Refresh also takes the loading sign down, so it is
                                        // needed after an ad that was not watched too.
                                        if (card) card->Refresh();
                                      });
}

}  // namespace df
