/*
 * Plays a tour of the skins, gestures and controls in two launches. The first visit dresses the
 * figure, fills gesture slots, earns a rented skin by watching advertisements and rearranges the
 * fire button. It is then destroyed, and a second visit on the same settings and accounts folder
 * looks for the rent. That visit joins a server together with another player, on whose side the
 * skin and the gesture are checked, until a death ends the rent. Steps pass little data to each
 * other: they rely on the screen the step before has left open, so they cannot be reordered
 * freely.
 */
#include "backend/backend.h"
#include "game/player/player_control_client.h"
#include "game/player/player_gestures.h"
#include "game/player/player_info.h"
#include "game/player/player_stats.h"
#include "game/services/cosmetics/rent_manager.h"
#include "game/services/shop/menu_figure.h"
#include "gamebed/game_bed.h"
#include "platform/ui/button.h"
#include "visit.h"

namespace df {

namespace {

using namespace FrontDoor;

// Answers each "Yes" on the way in and otherwise lets 0.2 s pass. The 400 rounds bound the loop's
// own waiting to 80 s.
void GetToTheMenu(Visit& visit) {
  for (int i = 0; i < 400 && visit.peer.Do(ScreenGraph::Current) != "MainMenu"; ++i) {
    visit.screen.Shows("Yes") ? visit.screen.Tap("Yes") : visit.tour.bed.Run(0.2);
  }
  visit.tour.bed.Run(2);
  // The news is closed only if it shows, so a launch without it passes too. The 2 s before this
  // give it time to come up.
  if (visit.screen.Shows("News")) visit.screen.Tap("Close");
  visit.tour.bed.Run(0.5);
}

void UseTheLocker(Visit& visit) {
  ScreenDriver& screen = visit.screen;
  visit.Shot("main-menu");
  screen.Tap("OpenLocker");
  screen.Tap("skin_scout_fm_1");
  visit.Expect("the figure wears the chosen skin",
               [] { return SkinSelect::Instance->Get<Skins>()->Worn() == "skin_scout_fm_1"; });
  visit.Shot("locker-skins");

  screen.Tap("LockerGesturesTab");
  for (const auto& [gesture, slot] : {std::pair("gesture_hello", 7), {"gesture_surrender", 9}}) {
    const int finger = screen.Press(gesture);
    screen.MoveBy(finger, {40, 0});
    // The drop is aimed 60 aside of the face's centre on both axes, so the exact middle need not
    // be hit. The short run that follows lets the game see the move before the finger lifts.
    screen.MoveTo(finger, screen.CenterOf(fmt::format("GestureSlot{}/Face", slot)) + Vec2(60, -60));
    visit.tour.bed.Run(0.1);
    screen.Lift(finger);
  }
  visit.Expect("a gesture is in one slot", [] { return PlayerProducts::SlotOf("gesture_hello") == 7; });
  screen.Tap("gesture_wave");
  visit.tour.bed.Run(0.6);
  visit.Shot("locker-gestures");
  screen.Tap("Back");
}

// Expects the rent panel to be open. The close button is pressed only if it shows, so an
// advertisement that is already gone does not stop the tour.
void WatchAdvertisement(Visit& visit, bool toTheEnd) {
  visit.screen.Tap("SkinRent/Watch");
  visit.AwaitPopup("Advertisement");
  if (toTheEnd) visit.tour.bed.Run(4);
  if (visit.screen.Shows("CloseAd")) visit.screen.Tap("CloseAd");
  visit.tour.bed.Run(0.5);
}

// Returns the name of the rented skin and leaves it worn. One advertisement is cut short and must
// leave the count at 0 of 2, two full ones then earn the rent, and one more, after the skin is
// chosen, extends it.
std::string RentASkin(Visit& visit) {
  ScreenDriver& screen = visit.screen;
  screen.Tap("OpenRent");
  WatchAdvertisement(visit, false);
  visit.tour.Check(screen.Text("SkinRent/Views").starts_with("0 / 2"), "an advertisement closed early does not count");
  for (int i = 0; i < 2; ++i) WatchAdvertisement(visit, true);
  screen.Tap("Close");

  screen.Tap("OpenShop");
  visit.AwaitPopup("BundlePanel");
  for (int tab = 0; tab < 6; ++tab) {
    screen.Tap(fmt::format("BundleTab{}", tab));
    visit.tour.bed.Run(0.5);
    visit.Shot(fmt::format("bundle-{}", tab));
  }
  screen.Tap("BundlePanel/skin_eastern_fm_1");
  visit.Shot("bundle-preview");
  screen.Key("Escape");
  visit.tour.bed.Run(1);
  visit.tour.Check(screen.Reads("Bundle Survivors"), "the preview returns to its bundle");

  // The skin is whichever the game offers first, so its name has to be read and handed on; at(0)
  // throws if none is offered.
  const std::string skin = visit.peer.Do([] { return RentManager::SkinLogic()->databaseData.availablesForRent.at(0); });
  screen.Tap("ShopSkinsTab");
  screen.Tap("ShopSkins/" + skin);
  visit.Shot("shop-skins");
  screen.Tap("RentThis");
  screen.Tap("Back");

  screen.Tap("OpenRent");
  WatchAdvertisement(visit, true);
  visit.Shot("rent");
  screen.Tap("Close");
  // Renting is followed by putting the skin on in the locker, as the other player is later
  // expected to see it worn.
  screen.Tap("OpenLocker");
  screen.Tap("LockerSkinsTab");
  screen.Tap(skin);
  screen.Tap("Back");
  return skin;
}

// The changes here are matched by the limits in PlayTogether: Fire is dragged up by 200 (its y
// must be above 0), enlarged by the size slider (scale above 1.2) and faded by a tap on the
// opacity slider (alpha below 0.7). Change both places together.
void RearrangeTheHud(Visit& visit) {
  ScreenDriver& screen = visit.screen;
  for (const char* button : {"Settings", "ControlsTab", "Customize"}) screen.Tap(button);
  screen.Drag("HudEditor/ZoneBorder", {0, 60});
  screen.Drag("HudEditor/Fire", {-120, 200});
  screen.Drag("SizeSlider", {30, 0});
  screen.Tap("OpacitySlider");
  visit.Shot("hud-editor");
  for (const char* button : {"CloseEditor", "Yes"}) screen.Tap(button);
  visit.Expect("the way back from the editor leads to its button", [&] { return screen.Shows("Customize"); });
  screen.Tap("Back");
  visit.tour.bed.Run(2);
}

// The server must be launched before this is called, since the list is refreshed once and then
// awaited.
BedPlayer JoinServer(Visit& visit, BedPeer& server) {
  visit.screen.Tap("Multiplayer");
  visit.screen.Tap("Refresh");
  visit.AwaitPopup("Server");
  visit.screen.Tap("Server");
  visit.Play("Join");
  return {visit.tour.bed, visit.peer, server};
}

void PlayTogether(Visit& first, const GameSettings& settings, const std::string& skin) {
  Tour& tour = first.tour;
  BedPeer& server = tour.bed.AddPeer("server");
  server.Do([&] { StartScene::Launch(StartScene::Role::dedicatedServer, settings); });
  Visit second(tour, settings, "other");
  GetToTheMenu(second);
  // With one life left, the single death further down is enough to end the rent.
  first.peer.Do([] { RentManager::SkinLogic()->rentState.LivesLeft = 1; });
  BedPlayer anna = JoinServer(first, server), boris = JoinServer(second, server);

  const Vec3 spot = anna.Own<PlayerInfo>([](PlayerInfo& info) { return info.Position(); });
  anna.Place(spot + kUp);
  boris.Place(spot + Vec3(0, 1, 2.5f), 180);
  // Reads the copy of Anna on Boris's peer, so the skin must have crossed the network; her own
  // copy would prove nothing.
  const auto seenSkin = [&] { return anna.SeenBy(boris.peer)->Get<Skins>()->Worn(); };
  second.Expect("the rented skin is seen", [&] { return seenSkin() == skin; });
  first.Expect("the fire button is as it was left", [&] {
    const Object& fire = *first.screen.Find("Hud/Fire");
    return fire.Position().y > 0 && fire.LocalScale().x > 1.2f && fire.Get<Group>()->Alpha() < 0.7f;
  });

  first.screen.Tap("OpenGestures");
  first.screen.Lift(first.screen.PressAt({0, 0}));  // on the middle's label
  tour.bed.Run(0.5);
  first.Expect("letting go on the wheel's middle plays nothing", [&] {
    return first.screen.Shows("OpenGestures") &&
           anna.Own<PlayerGestures>([](PlayerGestures& g) { return g.Shown() == nullptr; });
  });
  tour.bed.Run(2.5);  // the hint of the first opening plays out
  first.screen.Tap("OpenGestures");
  // The finger stays down for the picture, because the wheel acts on the lift.
  const int finger = first.screen.PressAt({-226, 0});
  first.Shot("gesture-wheel");
  first.screen.Lift(finger);
  tour.bed.Run(2.5);
  first.Shot("gesture-own");
  second.Shot("gesture-seen");
  second.Expect("the gesture is seen",
                [&] { return anna.SeenBy(boris.peer)->Get<PlayerGestures>()->Shown() != nullptr; });
  first.screen.Tap("PlayGesture");

  anna.Own<PlayerStats>([](PlayerStats& stats) { stats.CmdDie(); });
  first.Await("Dead");
  first.Expect("the last life ends the rent", [&] { return !RentManager::IsRented(skin); });
  // A button counts as offered if it exists and can be pressed; a missing one ends the test before
  // it is dereferenced.
  const auto offers = [&](const char* name) {
    const Ref<Object> button = first.screen.Find(name);
    return button && first.peer.Do([&] { return button->Get<Button>()->Interactable(); });
  };
  // Each round waits 4 s and taps at most one button. The order of the list matters: an open
  // advertisement is closed before another is asked for or a respawn is tried.
  for (int i = 0; i < 200 && anna.State() == "Dead"; ++i) {
    tour.bed.Run(4);
    for (const char* button : {"CloseAd", "WatchAd", "Respawn"}) {
      if (!offers(button)) continue;
      first.screen.Tap(button);
      break;
    }
  }
  tour.Check(anna.Served<PlayerInfo>([](PlayerInfo& info) { return info.playerSkin.Get() == Skins::kDefault; }),
             "the respawn shows the default skin");
  server.Do(StartScene::Quit);
  tour.bed.RemovePeer(server);
}

void Cosmetics(Tour& tour) {
  GameSettings settings = SettingsFor("");
  // Declared before the visits, so it is destroyed after them and serves them to their end. Its
  // address must be in the settings before a visit is built from them.
  const Backend services({.folder = tour.bed.Folder().Path() / "accounts", .listKey = settings.listKey});
  settings.services = services.Url();
  std::string skin;
  {
    // The block ends this visit before the next is built, which makes the next one a relaunch;
    // only the skin's name is carried over.
    Visit first(tour, settings);
    GetToTheMenu(first);
    UseTheLocker(first);
    skin = RentASkin(first);
    RearrangeTheHud(first);
  }
  Visit again(tour, settings);
  GetToTheMenu(again);
  again.Expect("the extended rent runs after a relaunch", [&] {
    return RentManager::IsRented(skin) && RentManager::SkinLogic()->rentState.ExtendWatchesCount == 1;
  });
  PlayTogether(again, settings, skin);
}

REGISTER_TOUR("cosmetics", Cosmetics);

}  // namespace

}  // namespace df
