/*
 * Drives the inventory screen with touches, keys and mouse, and checks both what the screen shows
 * and what the server has on record. `Scavenger` carries one player through a chain of steps in
 * which each step uses the items and places left by the one before, so their order in `PlayAlone`
 * matters. The same chain runs in two tours: one with a separate server and a second player, who
 * is kept waiting at a storage and later inherits a pack, and one where a single player hosts the
 * game. Both tours note what is carried, start the game anew and compare.
 */
#include "game/combat/throwables/item.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/player_inventory.h"
#include "game/inventory/screen/inventory_item.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/world/loot/items_spawn_manager.h"
#include "game/world/loot/items_spawn_zone.h"
#include "gamebed/belongings.h"
#include "platform/core/strings.h"
#include "platform/localization/localization.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "rig/tour.h"

namespace df {
namespace {

// Every tap and every finished drag runs the bed this many seconds, so that the checks after it
// read a screen that has had time to answer.
constexpr double kAnswerTime = 0.6;

/// Where the searches for a house and for a storage begin.
const Vec3 kVillage{-950, 200, 850};

/// One player's way through the inventory, by touch.
class Scavenger {
 public:
  Scavenger(Tour& tour, BedPlayer player) : player(player), tour(tour) {}

  // The peer's name goes in front, as in "Anna-storage", so that two players in one tour keep
  // their pictures apart.
  void Shot(const std::string& name) { tour.Shot(player.peer, player.peer.Name() + "-" + name); }
  void Wait() { tour.bed.Run(kAnswerTime); }

  void Tap(std::string_view widget) {
    player.screen.Tap(widget);
    Wait();
  }

  // Part of the text is enough, and with no words given any shown widget passes, since an empty
  // string is found in every text. The text is read only once the widget is known to show.
  void Expect(std::string_view widget, const std::string& words = {}) {
    const bool shown = player.screen.Shows(widget) && player.screen.Text(widget).find(words) != std::string::npos;
    tour.Check(shown, fmt::format("{} shows {}", widget, words));
  }

  /// Lets go so many cells right of and below the target's middle. With a name, it is pictured just before.
  void Drag(std::string_view tile, std::string_view target, Vec2 cells = {}, bool turn = false,
            const char* shot = nullptr) {
    DragWith(player.screen.Press(tile), target, cells, turn, shot);
  }

  /// The same with the mouse, which turns the item with its right button.
  void MouseDrag(std::string_view tile, std::string_view target, Vec2 cells = {}, bool turn = false,
                 const char* shot = nullptr) {
    DragWith(player.screen.MousePress(tile), target, cells, turn, shot);
  }

  // Both drags end here; the finger's id tells touch from mouse. The pointer is moved a little
  // before the turn, so that the turn meets a tile already being dragged. A touch player turns it
  // by tapping with a second finger while the first still holds.
  void DragWith(int finger, std::string_view target, Vec2 cells, bool turn, const char* shot) {
    ScreenDriver& screen = player.screen;
    // Cells count downwards while the screen's y grows upwards, hence the minus: cells {1, 2} end
    // one cell size to the right of the target's middle and two below it.
    const Vec2 to = screen.CenterOf(target) + Vec2(cells.x, -cells.y) * kCellSize;
    screen.MoveBy(finger, {20, 20});
    if (turn && finger == ScreenDriver::kMouse) screen.RightClick();
    if (turn && finger != ScreenDriver::kMouse) screen.Lift(screen.PressAt({0, 330}));
    screen.MoveTo(finger, to);
    // The held tile gets a moment to follow the pointer before it is pictured and let go.
    tour.bed.Run(0.1);
    if (shot) Shot(shot);
    screen.Lift(finger);
    Wait();
  }

  // Searches the server's scene and measures from where the server has the player, so the answer
  // depends on the last `Place`. It is null when nothing passes `wanted`.
  template <class T>
  Ref<T> Nearest(const std::function<bool(const T&)>& wanted) const {
    std::vector<Ref<T>> all = player.server.Do(Scenes::FindComponents<T>);
    std::erase_if(all, [&](const Ref<T>& one) { return !wanted(*one); });
    const Vec3 here = player.OnServer()->Position();
    const auto nearest =
        std::ranges::min_element(all, {}, [&](const Ref<T>& one) { return Distance(one->Position(), here); });
    return nearest == all.end() ? nullptr : *nearest;
  }

  /// Tries the sides of a thing until the player's view rests on it.
  void Approach(const Component& thing, Vec3 middle) {
    // Walls or furniture may block some sides, so the player is put 1.3 away at one yaw after
    // another and turned to the middle. The first side from which the view is free wins.
    for (const float yaw : {0, 90, 180, 270, 45, 225}) {
      player.Place(middle + FromEuler(0, yaw, 0) * kForward * 1.3f);
      player.LookAt(middle);
      const Ref<Object> seen = player.OnClient()->lastRaycasted;
      // What the view hit is an object of the client's scene, while the thing was found on the
      // server. The two are therefore matched by position, not by reference.
      if (seen && Distance(seen->Position(), thing.Position()) < 0.05f) return;
    }
    tour.Check(false, "the player can get at " + thing.GetObject().Path());
  }

  // Aims at the middle of the model's bounds, brought from the item's own space into the world,
  // because an item's position need not be the middle of its shape.
  void Approach(const Item& item) {
    Approach(item, item.GetObject().ToWorld(item.itemInfo->itemBase->model->whole->bounds.Center()));
  }

  /// On the server. Items may lie on top of each other.
  Ref<Item> SeenItem() const {
    // The view may hit a part of an item, so the search goes up through the parents. As another
    // item can lie in front of the one approached, the caller goes on with this one.
    return player.Served<PlayerControlClient>(
        [](auto& control) { return control.CastView().value().GetObject().template GetInParents<Item>(); });
  }

  void FindLootInAHouse() {
    player.Place(kVillage);
    const auto holdsFood = [](const ItemsSpawnZone& zone) { return zone.GetObject().TemplateName() == "loot/kitchen"; };
    const Vec3 kitchen = Nearest<ItemsSpawnZone>(holdsFood)->Position();
    player.Place(kitchen);
    // The search below sees just what the server has spawned by then, so the player first spends
    // four seconds in the kitchen.
    tour.bed.Run(4);
    const Ref<Item> loot = Nearest<Item>([&](const Item& item) { return Distance(item.Position(), kitchen) < 10; });
    tour.WaitUntil("the house holds loot", [&] { return static_cast<bool>(loot); });
    Approach(*loot);
    const Ref<Item> seen = SeenItem();
    const ItemBase& kind = *seen->itemInfo->itemBase;
    // The label has a line break wherever the name has a space: "Red box" would have to read
    // "Red\nbox".
    Expect("ItemName", ReplaceAll(kind.name, " ", "\n"));
    Shot("loot");
    Give(player, "hiking_pack");
    Give(player, "school_bag");
    Tap("Pickup");
    // The reference is kept past the pickup to show both halves of it: the item has left the
    // world, and a record of its kind has come to the player.
    tour.Check(!seen->IsSpawned() && RecordOfKind(player, NameOfKind(kind)), "it is picked up");

    // Whatever chance gave stays behind.
    player.Served<PlayerInventory>([](PlayerInventory& inventory) { inventory.ServerDie(); });
  }

  // Drops the item half a unit up and 1.5 along the world's z axis, whichever way the player
  // faces. After two seconds to come to rest it is looked at where it ended, not where it was
  // dropped.
  void PickUp(const std::string& kind) {
    const Vec3 ahead = player.OnServer()->Position() + Vec3(0, 0.5f, 1.5f);
    const Ref<Item> item =
        player.server.Do([&] { return ItemsSpawnManager::_instance->DropItem(MakeItem(KindNamed(kind)), ahead); });
    tour.bed.Run(2);
    player.LookAt(item->Position());
    Tap("Pickup");
    tour.Check(RecordOfKind(player, kind) != nullptr, kind + " is picked up");
  }

  void Dress() {
    player.Place(kVillage);
    Tap("OpenInventory");
    Shot("empty");
    Tap("InventoryScreen/Back");
    PickUp("army_pack");
    // Unlike the pack, which is dragged from the hands below, the trousers need no drag: their
    // grid is expected to be there after the pickup alone.
    PickUp("cargo_pants");
    // The screen was opened with its button the first time and is opened with the key now, so both
    // ways are tried.
    player.screen.Key("I");
    Wait();
    Drag("HandsSlot/army_pack", "BackpackSlot");
    Expect("BackpackSlot/army_pack");
    Expect("PantsGrid/4,0");

    // The rifle comes first, while the hands are free again, because the next drags look for it in
    // `HandsSlot`.
    for (const char* kind : {"rifle", "axe", "pistol", "helmet", "plate_carrier", "army_boots", "flashlight"})
      Give(player, kind);
    Wait();
    // Boots are no place for a rifle: the drop has to be refused and leave it in the hands.
    Drag("HandsSlot/rifle", "BootsSlot");
    Expect("HandsSlot/rifle");
    Drag("HandsSlot/rifle", "FirstWeaponSlot");
    Give(player, "plank", 2);
    Give(player, "smg");
    // Later steps rely on these counts: the 8 rags are split and joined, the 3 apples read "3/5"
    // in the storage, and the single can of beans is eaten up.
    for (const auto& [kind, count] : {std::pair("apple", 3),
                                      {"beans", 1},
                                      {"laser", 1},
                                      {"rag", 8},
                                      {"bandage", 1},
                                      {"ammo_9mm", 24},
                                      {"water_bottle", 1},
                                      {"box_rifle", 80},
                                      {"hatchet", 1},
                                      {"first_aid_kit", 1},
                                      {"nails", 40}}) {
      Give(player, kind, count);
    }
    Wait();
    Shot("dressed");
  }

  void Rearrange() {
    // The target is the top left cell, but the tile is held by its middle, which lies (size - 1) /
    // 2 cells further on. An item 1 wide and 3 high gives (0, 2) / 2, so it is let go one cell
    // lower. The size asked for is that of the turned hatchet.
    Drag("hatchet", "BackpackGrid/0,5",
         player.server.Do([] { return FootprintOf(*KindNamed("hatchet"), true) - 1.f; }) / 2.f, true, "turning");
    tour.Check(RecordOfKind(player, "hatchet")->rotated, "the hatchet lies turned");
    // Dropping one item on another of a different kind makes the two change places.
    Drag("PantsGrid/beans", "BackpackGrid/nails");
    Expect("PantsGrid/nails");
    Expect("BackpackGrid/beans");

    // Of 8 rags at most 7 can be split off, so 99 is cut to 7. Splitting off 3 leaves 5 behind,
    // and dragging the 3 back onto them gives 8 again.
    Tap("PantsGrid/rag");
    player.screen.Type("SplitCount", "99");
    player.screen.Key("Return");
    Expect("SplitCount", "7");
    player.screen.Type("SplitCount", "3");
    Shot("splitting");
    Tap("Splitting/Split");
    Expect("BackpackGrid/rag", "3/20");
    Drag("BackpackGrid/rag", "PantsGrid/rag");
    Expect("PantsGrid/rag", "8/20");
  }

  // Food is first set to 100, so that passing 200 can only come from the meal. With the last can
  // used up the panel about it must close, and an empty can takes its place; the second player
  // finds that can later.
  void Eat() {
    const auto food = [&] { return player.Served<PlayerStats>([](PlayerStats& stats) { return stats.food; }); };
    player.Served<PlayerStats>([](PlayerStats& stats) { stats.food = 100; });
    Tap("BackpackGrid/beans");
    Tap("Use");
    tour.Check(food() > 200 && !player.screen.Shows("InspectPanel"), "the beans are eaten");
    Expect("empty_can");
  }

  // Puts 12 rounds into the rifle, which come back when it is unloaded: the rifle then reads
  // "0/30" and a new stack "12/60". The module grid belongs to the inspected item, so the rifle is
  // tapped before the laser is dragged.
  void WorkOnTheRifle() {
    player.Served<PlayerInventory>(
        [&](PlayerInventory& inventory) { inventory.UpdateItemAmmo(RecordOfKind(player, "rifle"), 300, 12, 100); });
    Wait();
    Tap("FirstWeaponSlot/rifle");
    Drag("PantsGrid/laser", "ModuleGrid/0,0");
    Expect("ModuleGrid/laser");
    player.screen.Drag("InspectPanel/Preview", {40, 0});
    Shot("laser");
    Tap("Unload");
    Expect("FirstWeaponSlot/rifle", "0/30");
    Expect("ammo_rifle", "12/60");
    Tap("InventoryScreen/Back");
    Tap("QuickFirst/rifle");
    Expect("WeaponName");
    Shot("quick-access");
    Tap("QuickFirst/rifle");
  }

  // The nearest storage depends on where the player stands. Callers set out from `kVillage`, which
  // is how two players, or two games, come to the same one.
  void GoToStorage() {
    const Ref<AnyStorage> crate = Nearest<AnyStorage>([](const AnyStorage&) { return true; });
    Approach(*crate, crate->Position() + kUp * 0.3f);
  }

  void Store() {
    GoToStorage();
    Tap("Pickup");
    MouseDrag("PantsGrid/apple", "StorageGrid/1,1");
    Expect("StorageGrid/apple", "3/5");
    // The hatchet still lies turned from `Rearrange`, and the right click turns it back. The
    // offset is therefore worked out from its unturned size.
    MouseDrag("hatchet", "StorageGrid/3,0",
              player.server.Do([] { return FootprintOf(*KindNamed("hatchet"), false) - 1.f; }) / 2.f, true,
              "mouse-turning");
    tour.Check(RecordOfKind(player, "hatchet") && !RecordOfKind(player, "hatchet")->rotated &&
                   RecordOfKind(player, "hatchet")->whatSide == Side::kStorage,
               "the mouse turns the hatchet back and stores it");
    Shot("storage");
  }

  void DropPockets() {
    Tap("PantsPanel/DropAll");
    // The expected text is looked up on the player's own peer, so it follows the language set
    // there.
    Expect("AreYouSure/Message", player.peer.Do([] { return Localization::Get("UI/GameInventory/DropAllItems"); }));
    Shot("drop-all");
    Tap("Yes");
    tour.Check(!player.screen.Shows("PantsGrid/rag"), "the pockets are empty");
  }

  // Ends with the storage still open, which `WithOthers` uses to see a second player turned away.
  // `Close` has to follow before anyone else can open it.
  void PlayAlone() {
    player.WakeUp();
    FindLootInAHouse();
    Dress();
    Rearrange();
    Eat();
    WorkOnTheRifle();
    Store();
  }

  /// What the player has, once the screen is closed.
  std::vector<std::string> Close() {
    // Closing also frees the storage for others. The result is plain strings, so it can be
    // compared after the game it came from has ended.
    Tap("InventoryScreen/Back");
    return Listing(ShownRecords(player));
  }

  BedPlayer player;

 private:
  Tour& tour;
};

void WithOthers(Tour& tour) {
  GameBed game(tour.bed);
  BedPeer& server = game.Serve(tour.bed.AddPeer("server"));
  BedPeer& annasPeer = tour.AddViewer("Anna");
  BedPeer& borisPeer = tour.AddViewer("Boris", {1680, 720});
  // Declared outside the block because it has to outlast the first game and both of its players.
  std::vector<std::string> carried;
  {
    Scavenger anna(tour, game.Join(annasPeer)), boris(tour, game.Join(borisPeer));
    boris.player.WakeUp();
    anna.PlayAlone();
    boris.player.Place(kVillage);
    boris.GoToStorage();
    boris.Tap("Pickup");
    // While Anna has the storage open, his tap must leave Boris in plain play. Once she closes it,
    // the same tap opens it and shows her apples.
    tour.Check(boris.player.State() == "Play", "a storage opens for one player at a time");
    carried = anna.Close();
    boris.Tap("Pickup");
    boris.Expect("StorageGrid/apple");
    boris.Close();
  }

  game.Leave(borisPeer);
  game.Leave(annasPeer);
  game.Quit(server);
  game.Serve(tour.bed.AddPeer("server"));
  Scavenger anna(tour, game.Join(annasPeer)), boris(tour, game.Join(borisPeer));
  anna.player.WakeUp();
  boris.player.WakeUp();
  tour.Check(Listing(ShownRecords(anna.player)) == carried, "everything carried outlasts a restart");

  anna.player.Place(kVillage);
  boris.player.Place(kVillage + Vec3(2, 0, -2));
  boris.player.LookAt(anna.player.OnServer()->Position() + kUp);
  boris.Shot("sees-anna");
  anna.player.Own<PlayerStats>([](PlayerStats& stats) { stats.CmdDie(); });
  tour.bed.Run(4);
  // The dead player's pack now lies in the world as an item. The empty can inside it shows that it
  // is Anna's and still holds what she had packed.
  const Ref<Item> pack =
      boris.Nearest<Item>([](const Item& item) { return NameOfKind(*item.itemInfo->itemBase) == "army_pack"; });
  boris.Approach(*pack);
  boris.Shot("remains");
  boris.Tap("Pickup");
  boris.Tap("OpenInventory");
  boris.Drag("HandsSlot/army_pack", "BackpackSlot");
  boris.Expect("BackpackGrid/empty_can");
  boris.Shot("inherits");
}

void Alone(Tour& tour) {
  GameBed game(tour.bed);
  BedPeer& peer = tour.AddViewer("Single");
  Scavenger first(tour, game.Host(peer));
  peer.Do([] { Localization::SetLanguage(0); });  // Russian, for its long words
  first.PlayAlone();
  first.DropPockets();
  const std::vector<std::string> carried = first.Close();

  // Hosting again on the same peer starts a second game, which has to bring back what was carried
  // but not what was stored.
  game.Leave(peer);
  Scavenger again(tour, game.Host(peer));
  again.player.WakeUp();
  tour.Check(Listing(ShownRecords(again.player)) == carried, "everything carried is there in the next game");
  again.player.Place(kVillage);
  again.GoToStorage();
  again.Tap("Pickup");
  // The panel must be seen as well, or a storage that failed to open would pass for an empty one.
  tour.Check(again.player.screen.Shows("StoragePanel") && !again.player.screen.Shows("StorageGrid/apple"),
             "what was stored is gone in the next game");
}

REGISTER_TOUR("inventory", WithOthers);
REGISTER_TOUR("inventory-alone", Alone);

}  // namespace
}  // namespace df
