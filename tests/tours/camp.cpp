/*
 * Plays through building a camp by tapping the game's own screen, then checks the outcome against
 * the server's objects. Camper holds the steps that recur: placing a blueprint, working at a
 * building's panel, moving goods. The functions after it put up one thing apiece and follow a set
 * order, since some use tools and goods that earlier ones handed out. Census turns the server's
 * buildings into sorted text, so that the state before a stop and after a restart compares as
 * plain lists. WithAFriend runs this with a server and two clients, Alone with one peer that
 * hosts.
 */
#include "game/building/building_base.h"
#include "game/building/construct_manager.h"
#include "game/building/types/building_camp_fire.h"
#include "game/building/types/building_note.h"
#include "game/building/types/building_vestin.h"
#include "game/building/types/building_wooden_box.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/item_records.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "gamebed/belongings.h"
#include "platform/core/strings.h"
#include "platform/scene/scene.h"
#include "platform/scene/template.h"
#include "rig/tour.h"
#include "visit.h"

// A camp on open ground beside a shed: a storage box hammered together and filled, a note pinned to the shed for the
// other player to read, a camp fire that heals, and a belt loaded for the machine gun. Then the server stops at once,
// and everything is there again when it comes back.

namespace df {
namespace {

using namespace FrontDoor;

// Seconds the bed runs after a tap or a drag unless the caller gives another time.
constexpr double kAnswerTime = 0.6;
constexpr Vec3 kShed{0, 0, 14};  // its back wall faces the camp
constexpr Vec3 kNoteOnWall{-1, 1.5f, 11.4f};
constexpr Vec3 kBox{-3, 0, 4};
constexpr Vec3 kFire{2, 0, 3};
constexpr Vec3 kLoader{5, 0, 6};
// The line break, braces and percent sign must survive typing, saving and display unchanged.
// Passed as a format string anywhere on the way, the words would fail or come out different.
const std::string kWords = "Gone to the farm for nails.\nThe box is full: take the {rifle} rounds, 100%.";

/// One player in the camp, acting by touch.
struct Camper {
  void Tap(std::string_view widget, double seconds = kAnswerTime) const {
    player.screen.Tap(widget);
    tour.bed.Run(seconds);
  }

  void Shot(const std::string& name) const { tour.Shot(player.peer, player.peer.Name() + "-" + name); }

  std::vector<Ref<BuildingBase>> Buildings() const { return AllBuildings(player.server); }

  /// Picks the construction on the wheel, aims its preview at `aim` and builds its blueprint.
  Ref<BuildingBase> Place(const std::string& name, Vec3 stand, Vec3 aim) const {
    // Stand and aim come first, because the preview follows the eyes and canBuild is judged for
    // the spot they rest on.
    player.Place(stand);
    player.LookAt(aim);
    ChooseOnTheWheel(tour, player.screen, player.peer, name);
    tour.Check(player.peer.Do([] { return *ConstructManager::canBuild; }), name + " may stand there");
    Shot(name + "-preview");
    Tap("Build");
    tour.WaitUntil("the blueprint offers to be built", [&] { return player.screen.Shows("BuildAction0"); });
    // The list is taken before the tap that builds. Taken later, it might already hold the new
    // building, and the search below would find nothing new.
    const std::vector<Ref<BuildingBase>> before = Buildings();
    Tap("BuildAction0");
    // One more building than before means that at least one is missing from the old list, so the
    // loop below has something to return.
    tour.WaitUntil(name + " is built from its blueprint", [&] { return Buildings().size() == before.size() + 1; });
    for (const Ref<BuildingBase>& building : Buildings()) {
      if (std::ranges::find(before, building) == before.end()) return building;
    }
    return nullptr;
  }

  /// Looks at the building and presses the panel's button that takes that kind of item (that many of it, if given),
  /// or that reads so.
  void Work(const BuildingBase& building, Vec3 aim, const std::string& what, int count = 0) const {
    // Three waits follow one another: for the panel, for half the work if it is long enough to
    // picture, and for the server to call the building idle. An action of 4 seconds runs 0.2, then
    // 2 to the picture, and the last wait is given 9.
    player.LookAt(aim);
    tour.WaitUntil("the panel offers " + what, [&] { return player.screen.Shows("BuildAction0"); });
    // The button's index depends on what the building offers at this stage, so it is looked up for
    // each piece of work and not fixed.
    const auto [index, time] = PanelAction(player.peer, building, what, count);
    Tap(fmt::format("BuildAction{}", index), 0.2);
    if (time > 1) {
      tour.bed.Run(time / 2);
      Shot(what + "-working");
    }
    // Asked on the server, whose building decides when the work is over.
    tour.WaitUntil(
        "the work is done", [&] { return !player.server.Do([&] { return building.IsBusy(); }); }, time + 5);
    tour.bed.Run(0.5);
    // As a player does, the eyes leave the building for a moment and come back to it.
    player.LookAt(aim + Vec3(0, 3, 0));
  }

  void Drag(std::string_view tile, std::string_view target) const {
    DragTile(player.screen, tile, target);
    tour.bed.Run(kAnswerTime);
  }

  // Stands 1.6 short of the box and looks a little above its foot: for kBox that is (-3, 0, 2.4),
  // looking at (-3, 0.35, 4). The storage screen stays open, so the caller has to close it with
  // Back.
  void OpenBox(Vec3 box) const {
    player.Place(box + Vec3(0, 0, -1.6f));
    player.LookAt(box + Vec3(0, 0.35f, 0));
    Tap("Pickup");
    tour.WaitUntil("the box opens", [&] { return player.screen.Shows("StorageGrid"); });
  }

  // Reads the server's storage and not the tiles on the screen, so a drag that only looked right
  // on the client would show up here. If no contents can be saved, the list is empty.
  std::vector<std::string> InBox(const Ref<BuildingWoodenBox>& box) const {
    return player.server.Do(
        [&] { return Listing(SaveContents(*box->Storage()->storage, Side::kStorage).value_or(PlayerItems())); });
  }

  int Health() const {
    return player.Served<PlayerStats>([](PlayerStats& stats) { return stats.health; });
  }

  // Both are references, so the tour and the player must outlive the Camper; the callers declare
  // it after them in the same scope.
  Tour& tour;
  BedPlayer& player;
};

// Each listed peer makes its own copy of the shed. A peer that is not in the list gets none from
// this call, which is why Anna's peer is given it again after she rejoins.
void PutUpTheShed(std::initializer_list<BedPeer*> peers) {
  for (BedPeer* peer : peers) peer->Do([] { Template("buildings/shed").Instantiate(kShed, FromEuler(0, 0, 0)); });
}

// The sticks pay for the blueprint, and the frame then takes its parts in turn: four planks one at
// a time, the scrap metal, the nails and last the hammer. The hammer is not handed out again, so
// PinANote has to come after this.
Ref<BuildingWoodenBox> BuildTheBox(const Camper& c) {
  Give(c.player, "stick", 4);
  const Ref<BuildingBase> site = c.Place("wooden_box", kBox + Vec3(0, 0, -2.2f), kBox);
  // Place returns the common base; the box's own part is fetched from it on the server, and later
  // reads go there too.
  const Ref<BuildingWoodenBox> box = c.player.server.Do([&] { return site->Get<BuildingWoodenBox>(); });
  const Vec3 aim = kBox + Vec3(0, 0.3f, 0);
  c.player.Place(kBox + Vec3(-1, 0, -1.8f));
  c.player.LookAt(aim);
  c.tour.bed.Run(0.5);
  c.Shot("box-frame");
  Give(c.player, "plank", 4);
  Give(c.player, "scrap_metal");
  Give(c.player, "nails", 12);
  Give(c.player, "hammer");
  for (int plank = 0; plank < 2; ++plank) c.Work(*box, aim, "plank");
  c.player.LookAt(aim);
  c.tour.bed.Run(0.5);
  c.Shot("box-two-planks");
  for (int plank = 0; plank < 2; ++plank) c.Work(*box, aim, "plank");
  c.Work(*box, aim, "scrap_metal");
  c.Work(*box, aim, "nails");
  c.Work(*box, aim, "hammer");
  // Both are asked for: the last stage reached, and full health of 1000 to go with it.
  c.tour.Check(c.player.server.Do([&] { return box->Builded() && box->health == 1000; }),
               "the hammered box is finished and whole");
  c.player.LookAt(aim);
  c.tour.bed.Run(0.5);
  c.Shot("box-finished");
  return box;
}

void FillTheBox(const Camper& c, const Ref<BuildingWoodenBox>& box) {
  Give(c.player, "apple", 3);
  Give(c.player, "ammo_rifle", 40);
  c.OpenBox(kBox);
  c.Drag("apple", "StorageGrid/0,0");
  c.Drag("ammo_rifle", "StorageGrid/3,0");
  c.Shot("box-filled");
  c.Tap("InventoryScreen/Back");
  // The listing has one entry per stack, not per piece: three apples and forty rounds make two.
  const std::vector<std::string> stored = c.InBox(box);
  c.tour.Check(stored.size() == 2, "an apple and rifle rounds lie in the box");
}

// Using the paper opens the writing screen, and confirming turns the paper into a note item that
// carries the words. Only then can it be placed from the wheel like a building.
Ref<BuildingNote> PinANote(const Camper& c) {
  Give(c.player, "paper");
  Give(c.player, "pen");
  c.player.screen.Key("I");
  c.tour.bed.Run(kAnswerTime);
  c.Tap("paper");
  c.Tap("Use");
  c.tour.WaitUntil("the note opens", [&] { return c.player.screen.Shows("NoteScreen"); });
  c.player.screen.Type("NoteField", kWords);
  c.Shot("note-writing");
  c.Tap("NoteConfirm");
  c.Tap("InventoryScreen/Back");
  c.tour.Check(RecordOfKind(c.player, "note") && RecordOfKind(c.player, "note")->noteText == kWords,
               "the paper became a note with the words");

  // The offset of -1.5 brings the feet to the ground: the note hangs at (-1, 1.5, 11.4), the
  // writer stands at (-0.6, 0, 9.2).
  const Ref<BuildingBase> pinned = c.Place("note", kNoteOnWall + Vec3(0.4f, -1.5f, -2.2f), kNoteOnWall);
  const Ref<BuildingNote> note = c.player.server.Do([&] { return pinned->Get<BuildingNote>(); });
  Give(c.player, "nails", 2);
  Give(c.player, "screwdriver");
  c.Work(*note, kNoteOnWall, "nails");
  // The surface saved with the note decides the steps. With 0 it goes nails, hammer; with another
  // value the screwdriver comes between them, and skipping it would leave the hammer without a
  // button to press.
  if (c.player.server.Do([&] { return note->IntSaves()[BuildingNote::kSurface] != 0; })) {
    c.Work(*note, kNoteOnWall, "screwdriver");
  }
  c.Work(*note, kNoteOnWall, "hammer");
  c.tour.Check(c.player.server.Do([&] { return note->Builded(); }), "the note is hammered home");
  return note;
}

// No button is pressed here: the words appear and go by gaze alone. PinANote must have finished
// first.
void ReadTheNote(const Camper& reader) {
  reader.player.Place(kNoteOnWall + Vec3(-0.6f, -1.5f, -1.8f));
  reader.player.LookAt(kNoteOnWall);
  reader.tour.WaitUntil("the note's words show", [&] { return reader.player.screen.Shows("NoteGame"); });
  reader.tour.Check(reader.player.screen.Text("NoteGameText") == kWords, "the other player reads the words as written");
  reader.Shot("note-read");
  reader.player.LookAt(kNoteOnWall + Vec3(4, 0, -2));
  reader.tour.Check(!reader.player.screen.Shows("NoteGame"), "the words go when the eyes leave the note");
}

Ref<BuildingCampFire> HealAtTheFire(const Camper& c) {
  Give(c.player, "stick", 5);
  const Ref<BuildingBase> pitched = c.Place("camp_fire", kFire + Vec3(0, 0, -2.2f), kFire);
  const Ref<BuildingCampFire> fire = c.player.server.Do([&] { return pitched->Get<BuildingCampFire>(); });
  const Vec3 aim = kFire + Vec3(0, 0.2f, 0);
  c.player.Place(kFire + Vec3(-1.6f, 0, -1.2f));
  c.player.LookAt(aim);
  c.tour.bed.Run(0.5);
  c.Shot("fire-unlit");
  // Hurt on the server, which owns the health; the client only mirrors it.
  c.player.Served<PlayerStats>([](PlayerStats& stats) {
    // Food and thirst are set by hand so that neither is low while the healing is measured.
    stats.food = stats.thirst = 240;
    // AddHealth takes a difference, so this lands on 45 from wherever the player is: at 100 it
    // adds -55, at 30 it adds 15.
    stats.AddHealth(45 - stats.health);  // a wound, so that the fire has something to heal
  });
  c.Work(*fire, aim, "LightTheFire");
  c.tour.Check(c.player.server.Do([&] { return fire->Burning(); }), "the fire burns");
  // Measured after the fire is lit, because lighting takes time too; the comparison then covers
  // only the 12 seconds of sitting.
  const int hurt = c.Health();
  c.player.LookAt(aim);
  c.tour.bed.Run(12);
  c.Shot("fire-burning");
  c.tour.Check(c.Health() > hurt, "sitting by the fire heals");
  return fire;
}

// Links go in first, six lots of ten, then Switch turns the loader to rounds for six more lots.
// Load joins them, and TakeBelt moves the belt into the player's things, where FillTheBox's box
// can later receive it.
Ref<BuildingVestin> LoadABelt(const Camper& c) {
  Give(c.player, "belt_loader");
  const Ref<BuildingBase> placed = c.Place("belt_loader", kLoader + Vec3(0, 0, -2.2f), kLoader);
  const Ref<BuildingVestin> loader = c.player.server.Do([&] { return placed->Get<BuildingVestin>(); });
  const Vec3 aim = kLoader + Vec3(0, 0.6f, 0);
  Give(c.player, "belt_links", 60);
  Give(c.player, "ammo_rifle", 60);
  c.player.Place(kLoader + Vec3(0.3f, 0, 1.5f));  // in front, where the belt comes out
  for (int ten = 0; ten < 6; ++ten) c.Work(*loader, aim, "belt_links", 10);
  c.Work(*loader, aim, "Switch");
  for (int ten = 0; ten < 6; ++ten) c.Work(*loader, aim, "ammo_rifle", 10);
  c.player.LookAt(aim);
  c.tour.bed.Run(0.5);
  c.Shot("loader-filled");
  c.Work(*loader, aim, "Load");
  c.tour.Check(c.player.server.Do([&] {
    // Both supplies are used up and the belt alone is left, so nothing was lost or doubled on the
    // way.
    return loader->IntSaves() == std::vector{0, 0, 60};
  }),
               "sixty links and rounds make sixty units of belt");
  c.player.LookAt(aim);
  c.tour.bed.Run(0.5);
  c.Shot("loader-loaded");
  c.Work(*loader, aim, "TakeBelt");
  const PlayerItemPtr belt = RecordOfKind(c.player, "ammo_belt");
  // The message is built even when the check holds, so a missing belt is printed as -1 and never
  // dereferenced.
  c.tour.Check(belt && belt->curStuck == 60, fmt::format("the belt is taken out ({})", belt ? belt->curStuck : -1));
  return loader;
}

/// What the server holds of the camp, to compare before the stop and after.
std::vector<std::string> Census(BedPeer& server) {
  // One line per building: asset name, health, whether it is finished, its saved numbers, flags
  // and strings, and for a box its contents. Whatever is left out of the line can change over a
  // restart without being noticed.
  return server.Do([] {
    std::vector<std::string> lines;
    for (const Ref<BuildingBase>& building : Scenes::FindComponents<BuildingBase>()) {
      // A building without a construction has no name to print and is left out of the count as
      // well.
      if (!building->construction) continue;
      std::string line =
          fmt::format("{} {} {} [{}] [{}]", building->construction->AssetName(), building->health.Get(),
                      building->Builded(), fmt::join(building->IntSaves(), " "), fmt::join(building->BoolSaves(), " "));
      for (const std::string& words : building->StringSaves()) line += " '" + words + "'";
      if (const Ref<BuildingWoodenBox> box = building->Get<BuildingWoodenBox>()) {
        for (const std::string& item :
             Listing(SaveContents(*box->Storage()->storage, Side::kStorage).value_or(PlayerItems())))
          line += " [" + item + "]";
      }
      lines.push_back(line);
    }
    // The scene may list its buildings in another order after loading; sorting makes equal camps
    // give equal lists.
    std::ranges::sort(lines);
    return lines;
  });
}

void WithAFriend(Tour& tour) {
  GameBed game(tour.bed, GameBed::kRange);
  // A pointer, because a second server takes its place after the stop.
  BedPeer* server = &game.Serve(tour.bed.AddPeer("server"));
  BedPeer& annasPeer = tour.AddViewer("Anna");
  BedPeer& borisPeer = tour.AddViewer("Boris", {1680, 720});
  std::vector<std::string> before;
  {
    BedPlayer anna = game.Join(annasPeer), boris = game.Join(borisPeer);
    anna.WakeUp();
    boris.WakeUp();
    PutUpTheShed({server, &annasPeer, &borisPeer});
    const Camper a{tour, anna}, b{tour, boris};
    for (const BedPlayer* player : {&anna, &boris}) {
      Give(*player, "hiking_pack");  // into the hands, so that the next is worn
      Give(*player, "army_pack");
    }

    const Ref<BuildingWoodenBox> box = BuildTheBox(a);
    FillTheBox(a, box);
    PinANote(a);
    ReadTheNote(b);
    HealAtTheFire(b);
    LoadABelt(a);

    // The last change to the box, and at once the server stops.
    a.OpenBox(kBox);
    // The apple goes out and the belt comes in, so the box should hold the belt and the rifle
    // rounds afterwards. Those are the two tiles looked for after the restart.
    a.Drag("StorageGrid/apple", "BackpackGrid/0,0");
    a.Drag("ammo_belt", "StorageGrid/0,2");
    a.Tap("InventoryScreen/Back");
    // Taken with no bed time between it and the stop, so nothing can change in the camp after it
    // is written down.
    before = Census(*server);
    tour.Check(before.size() == 4, "the box, the note, the fire and the loader stand");
  }
  game.Quit(*server);
  server = &game.Serve(tour.bed.AddPeer("server"));
  // Compared before anybody rejoins, so the state can have come only from what the stopped server
  // saved.
  tour.Check(Census(*server) == before, "every building comes back with its stage, words and contents");

  BedPlayer anna = game.Join(annasPeer);
  anna.WakeUp();
  PutUpTheShed({&annasPeer});
  const Camper a{tour, anna};
  anna.Place({1, 0, -2.5f});
  anna.LookAt({1, 0.9f, 7});
  tour.bed.Run(1);
  a.Shot("after-the-stop");
  a.OpenBox(kBox);
  tour.Check(anna.screen.Shows("StorageGrid/ammo_belt") && anna.screen.Shows("StorageGrid/ammo_rifle"),
             "the box holds what it held at the stop");
  a.Shot("box-after-the-stop");
  a.Tap("InventoryScreen/Back");
  game.Quit(annasPeer);
  game.Quit(borisPeer);
  game.Quit(*server);
}

// The same peer is server and client here, so Census asks the player's own peer. The note is left
// out, as it needs a shed and a second reader.
void Alone(Tour& tour) {
  BedPeer& peer = tour.AddViewer("Single");
  GameBed game(tour.bed, GameBed::kRange);
  BedPlayer host = game.Host(peer);
  host.WakeUp();
  const Camper c{tour, host};
  Give(host, "hiking_pack");
  Give(host, "army_pack");
  const Ref<BuildingWoodenBox> box = BuildTheBox(c);
  FillTheBox(c, box);
  HealAtTheFire(c);
  LoadABelt(c);
  const std::vector<std::string> before = Census(peer);
  // The peer leaves the game but is not quit, because it hosts again on the next line.
  game.Leave(peer);
  BedPlayer again = game.Host(peer);
  again.WakeUp();
  tour.Check(Census(peer) == before, "alone too, the camp is there again after the game is left");
  const Camper back{tour, again};
  again.Place(kFire + Vec3(-1.6f, 0, -1.2f));
  again.LookAt(kFire + Vec3(0, 0.3f, 0));
  tour.bed.Run(1);
  back.Shot("fire-after-the-stop");
  game.Quit(peer);
}

// Each part makes its own GameBed and quits its peers before it returns.
void Camp(Tour& tour) {
  WithAFriend(tour);
  Alone(tour);
}

}  // namespace

REGISTER_TOUR("building-camp", Camp);

}  // namespace df
