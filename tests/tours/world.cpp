/*
 * Takes two players through one served game and checks that what they do in the world shows on the
 * server and on the clients, with pictures on the way. SeeTheWorld builds a WorldTour and runs its
 * stages one after another on the same peers, so a stage inherits the players' health, tools and
 * settings from those before it. Typically a stage finds a thing by position, places the players
 * near it, acts through a client's screen, and reads the outcome from the server's objects or,
 * through peer.Do, from a client's own copies.
 */
#include "game/player/player_sensor.h"
#include "game/player/player_stats.h"
#include "game/services/additional_downloads.h"
#include "game/world/doors/door.h"
#include "game/world/events/easters_manager.h"
#include "game/world/events/slender_guy.h"
#include "game/world/props/city_sign.h"
#include "game/world/props/ladder.h"
#include "game/world/props/lift.h"
#include "game/world/sky/day_night_manager.h"
#include "game/world/trees/trees_terrain.h"
#include "game/world/zones/damage_zone.h"
#include "gamebed/armed_player.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_loader.h"
#include "platform/ui/rect.h"
#include "rig/tour.h"

namespace df {
namespace {

// These serve as search points for Nearest and for picking a tree; nobody is placed at them, so
// their height can stay 0.
const Vec3 kVillage(-950, 0, 850);
const Vec3 kLookout(-330, 0, 345);
const Vec3 kCamp(340, 0, -1130);

/// The one nearest to a point, on the current peer.
template <class T>
Ref<T> Nearest(Vec3 point) {
  // With no such component the result is null. The callers here dereference it at once, so they
  // rely on at least one being loaded on the peer that is searched.
  const std::vector<Ref<T>> all = Scenes::FindComponents<T>();
  const auto distance = [point](const Ref<T>& each) { return Distance(each->Position(), point); };
  return all.empty() ? nullptr : std::ranges::min(all, {}, distance);
}

class WorldTour {
 public:
  explicit WorldTour(Tour& tour) : tour(tour) {
    anna.WakeUp();
    boris.WakeUp();
  }

  // The server's door is held by Ref, while each client is asked about its own copy, found again
  // by the hinge's position. That way the checks show that the change has reached that client.
  void UseADoor() {
    const Ref<Door> door = server.Do([] { return Nearest<Door>(kVillage); });
    const Object& doorway = *door->GetObject().Parent();
    // The middle is given in the doorway's own frame, and the standing places below use its
    // Forward and Right, so the scene works whichever way the house is turned.
    const Vec3 middle = doorway.ToWorld({0.55f, 1.2f, 0}), hinge = door->Position();
    const auto isOpenFor = [hinge](BedPlayer& player) {
      return player.peer.Do([hinge] { return Nearest<Door>(hinge)->isOpened; });
    };
    boris.Place(middle + doorway.Forward() * 6.f + doorway.Right() * 1.5f);
    boris.LookAt(middle);
    anna.Place(middle + doorway.Forward() * 1.6f, doorway.Euler().y);
    anna.Arm("lockpick");
    anna.LookAt(middle);
    tour.bed.Run(1);
    tour.Shot(anna.peer, "door-shut");

    // The same two presses are made twice with opposite results. After the first pair the door has
    // to be locked and shut, with the rattle heard once by Boris; after the second it has to be
    // open. The second pair therefore depends on the state that the first one leaves.
    anna.Use("BuildAction0");
    anna.Use("Pickup", 1.5);
    tour.Check(door->locked && !isOpenFor(anna) && boris.Heard("Doors/Locked") == 1, "a locked door only rattles");
    anna.Use("BuildAction0");
    anna.Use("Pickup", 1.5);
    tour.Check(isOpenFor(anna) && isOpenFor(boris), "the door swings open for both");
    tour.Shot(boris.peer, "door-open");

    // Clara joins after the door has swung, so she can know of it only from the state a newcomer
    // receives. She quits at the end, which leaves the following stages with their two players.
    BedPlayer clara = game.Join(tour.bed.AddPeer("Clara"));
    clara.WakeUp();
    clara.Place(middle + doorway.Forward() * 8.f);
    tour.WaitUntil("it is open for one who comes late", [&] { return isOpenFor(clara); });
    game.Quit(clara.peer);
  }

  void FellATree() {
    const Vec3 near = kLookout + Vec3(0, 0, 60);
    // The search point is moved back by 256 on both axes, which suits tiles whose position is a
    // corner and not the middle. For the point (-330, 0, 405) it takes the tile positioned nearest
    // to (-586, 0, 149). Each peer that runs this gets its own copy of the tile.
    const auto tileOf = [near] { return Nearest<TreesTerrain>(near - Vec3(256, 0, 256))->terrain; };
    // The tree's world position is copied out now, because the instance itself leaves the tile's
    // list once it is felled.
    const Vec3 tree = server.Do([&] {
      const Terrain& tile = *tileOf();
      const auto distance = [&](const TreeInstance& each) { return Distance(tile.WorldPositionOf(each), near); };
      return tile.WorldPositionOf(std::ranges::min(tile.Trees(), {}, distance));
    });
    const auto treesOf = [&](BedPeer& peer) { return peer.Do([&] { return tileOf()->Trees().size(); }); };
    boris.Place(tree + Vec3(5, 3, -6));
    boris.LookAt(tree + kUp * 1.5f);
    anna.Place(tree + Vec3(0, 2, -1.2f));
    anna.Arm("axe");
    // She aims at the trunk at the height of her own camera, so that her look is level; the tree's
    // own position would pull it towards the foot.
    anna.LookAt({tree.x, anna.OnClient()->cameraT->Position().y, tree.z});
    tour.bed.Run(1);
    // The count before comes from the server and is compared with both clients' counts afterwards,
    // so a client whose trees differed from the server's from the start would fail as well.
    const std::size_t before = treesOf(server);
    tour.Shot(boris.peer, "tree");
    anna.screen.Hold("Fire", 7);
    tour.Check(treesOf(anna.peer) == before - 1 && treesOf(boris.peer) == before - 1, "the tree falls for both");
    tour.Check(!anna.InWorld("log").empty(), "and drops wood");
    tour.Shot(boris.peer, "tree-felled");
    anna.Disarm();
  }

  void ClimbAndRide() {
    const Vec3 foot = anna.peer.Do([] { return Nearest<Ladder>(kLookout)->Position(); });
    boris.Place(foot + Vec3(6, 2, 15));
    boris.LookAt(foot + Vec3(6, 3.5f, 0));
    // She starts 0.6 in front of the ladder and faces 180, towards smaller z. The climb is split
    // in two so that the picture catches her halfway up. At the end a negative z relative to the
    // foot means that she has passed the ladder's plane and not merely hung at its top.
    anna.Place(foot + Vec3(0, 1, 0.6f), 180);
    anna.Use("Pickup");
    anna.screen.Key("W", 2);
    tour.Shot(boris.peer, "ladder");
    anna.screen.Key("W", 1.5);
    tour.bed.Run(1);
    const Vec3 top = anna.OnServer()->Position() - foot;
    tour.Check(top.y > 3.9f && top.z < 0, "she climbs the ladder and steps off at its top");

    const Ref<Lift> lift = server.Do([] { return Nearest<Lift>(kLookout); });
    // Waiting for the top first makes sure that the descent seen next is a whole one. She is then
    // put on the lift just as it arrives, not when it may be about to leave without her.
    tour.WaitUntil(
        "the lift is up", [&] { return lift->Position().y > foot.y + 5; }, 30);
    tour.WaitUntil(
        "the lift comes down", [&] { return lift->Position().y < foot.y + 0.05f; }, 30);
    anna.Place(lift->Position() + kUp);
    // Her own height on the server is tested, not the lift's, so a lift that rises without her
    // does not pass.
    tour.WaitUntil(
        "she rides it up", [&] { return anna.OnServer()->Position().y > foot.y + 6; }, 15);
    tour.Shot(boris.peer, "lift");
  }

  void WarmUpByTheFire() {
    const Vec3 fire = server.Do([] { return Nearest<DamageZone>(kCamp)->Position(); });
    // SamplePosition gives nothing when no walkable spot lies within that reach, so the check asks
    // for a gap in the navigation around the fire.
    tour.Check(!server.Do([fire] { return Navigation::SamplePosition(fire, 0.8f); }),
               "zombies find no way through a fire");
    boris.Place(fire + Vec3(4, 2, 4));
    boris.LookAt(fire + kUp);
    // She stands 2.6 short of the fire on the z axis and faces it, so W carries her into the
    // flames and S, held equally long below, takes her back out.
    anna.Place(fire + Vec3(0, 1, -2.6f), 0);
    anna.LookAt(fire + kUp * 0.6f);
    tour.bed.Run(1);
    tour.Shot(anna.peer, "bonfire");
    const int unhurt = anna.Health();
    anna.screen.Key("W", 0.6);
    tour.bed.Run(3.5);
    tour.Shot(boris.peer, "bonfire-burns");
    const int burnt = anna.Health();
    tour.Check(burnt <= unhurt - 15 && anna.Heard("FX/FireHurts") > 0, "the flames burn her");
    anna.screen.Key("S", 0.6);
    // A fire warms only one who has eaten and drunk well.
    anna.Served<PlayerStats>([](PlayerStats& stats) { stats.food = stats.thirst = 200; });
    tour.bed.Run(1);
    // Healing is measured from a fresh reading, as her health may have gone on falling after burnt
    // was taken. If she is at 70 here, she needs at least 74 after the next wait.
    const int warming = anna.Health();
    tour.bed.Run(7);
    tour.Check(burnt < 80 && anna.Health() >= warming + 4, "and its warmth heals her");
    tour.Shot(anna.peer, "bonfire-warm");
  }

  // Tells whether each name on the map lies wholly inside the frame or wholly outside it. Within
  // gives the part that overlaps: a name reaching from 90 to 130 in a frame that ends at 100
  // leaves 90 to 100, which is neither empty nor the whole name, so the answer is false. With no
  // names it is true.
  bool NamesWholeOrUnseen() {
    const Area frame = anna.screen.Find("MapScreen/Body")->Get<Rect>()->ScreenArea();
    const Ref<Object> places = anna.screen.Find("Places");
    for (int i = 0; i < places->ChildCount(); ++i) {
      const Area name = places->Child(i).Get<Rect>()->ScreenArea();
      if (const Area seen = name.Within(frame); !seen.Empty() && seen != name) return false;
    }
    return true;
  }

  void ReadTheMap() {
    // The picture is decoded from the local content and put in place before the map opens, so the
    // stage does not wait for a download. It is set on her peer alone.
    anna.peer.Do([] {
      AdditionalDownloads::minimapImg = Texture::FromImage(Image::Decode(Content::Read("content/map_2048.png"), "map"));
    });
    anna.screen.Tap("OpenMap");
    anna.WaitFor("Map");
    tour.bed.Run(0.5);
    tour.Shot(anna.peer, "map");
    tour.Check(NamesWholeOrUnseen(), "the names of places are not cut at the map's edge");
    const Vec2 before = anna.screen.CenterOf("Sheet");
    // Two fingers start 100 apart and the right one moves until they are 550 apart. That would
    // enlarge the sheet far beyond 1.6, so the exact scale checked below is the limit. The right
    // finger lifts first, which leaves the left one to drag the sheet by itself.
    const int left = anna.screen.PressAt({-50, 0}), right = anna.screen.PressAt({50, 0});
    anna.screen.MoveTo(right, {500, 0});
    anna.screen.Lift(right);
    anna.screen.MoveBy(left, {200, -200});
    anna.screen.Lift(left);
    tour.Check(anna.screen.Find("Sheet")->LocalScale().x == 1.6f, "the map zooms, up to its limit");
    tour.Check(Distance(anna.screen.CenterOf("Sheet"), before) > 100, "and pans");
    tour.Shot(anna.peer, "map-near");
    tour.Check(NamesWholeOrUnseen(), "nor when it is zoomed and moved");
    anna.screen.Tap("MapScreen/Back");
  }

  void ChooseHowMuchLandLoads() {
    // Packs the loader's state into a number and a flag. While the box follows her the number is
    // its width; otherwise it is how deep its centre lies. So (200, true) is a box 200 wide around
    // her, and (2000, false) one centred at a height of -2000.
    const auto box = [&] {
      return anna.Own<TerrainLoader>([](const TerrainLoader& loader) {
        return std::pair(loader.followTransform ? loader.regular.size.x : -loader.regular.center.y,
                         loader.followTransform);
      });
    };
    // Joins the names of the marked buttons, so two marks at once would read as "LandNoneLandFar"
    // and fail the comparison, as would no mark.
    const auto marked = [&] {
      std::string shown;
      for (const char* button : {"LandNone", "LandNear", "LandFar"}) {
        if (anna.screen.Shows(fmt::format("{}/Mark", button))) shown += button;
      }
      return shown;
    };
    for (const char* button : {"Pause", "Settings", "GraphicsTab"}) anna.screen.Tap(button);
    tour.Check(marked() == "LandFar", "the land loaded at first is marked as the one in force");
    anna.screen.Tap("LandNone");
    tour.bed.Run(0.5);  // the screen fades in, and the tab's mark slides to it
    tour.Shot(anna.peer, "land-settings");
    tour.Check(box() == std::pair(2000.0, false), "with no land chosen, her box of land sinks below the world");
    tour.Check(marked() == "LandNone", "and the button of no land is marked");
    anna.screen.Tap("LandNear");
    tour.Check(box() == std::pair(200.0, true) && marked() == "LandNear", "the nearest land follows her again");
    // The stage ends on the choice it found in force, so the later stages, which go to distant
    // places, have as much land as the earlier ones.
    anna.screen.Tap("LandFar");
    tour.Check(box() == std::pair(800.0, true) && marked() == "LandFar", "and so does the farthest");
    anna.screen.Key("Escape");
    anna.screen.Key("Escape");
    anna.WaitFor("Play");
  }

  void ReadASign() {
    const Ref<CitySign> sign = server.Do([] { return Nearest<CitySign>(kVillage); });
    // The place is given in the sign's own frame, so she stands in front of it however it is
    // turned.
    anna.Place(sign->GetObject().ToWorld({0, 1, 2.6f}));
    anna.LookAt(sign->Position() + kUp * 2.1f);
    tour.Check(anna.screen.Reads("Olkhovka"), "a sign names the village");
    tour.Shot(anna.peer, "sign");
  }

  void VisitTheBunker() {
    // The first point is where a returning player should appear, and she is also set down near it
    // at the start. The second is the foot of the card door below.
    const Vec3 exit(225.45f, 76.13f, -1433.66f), wayIn(222, 70.13f, -1452);
    anna.Arm("card_green");
    anna.Place(exit + Vec3(-3.45f, 1, 7), 180);
    tour.Shot(anna.peer, "bunker-entrance");
    anna.screen.Key("W", 5.3);
    tour.Check(anna.peer.Do([] { return Scenes::FindComponent<DayNightManager>()->bunkerLight; }), "it is dark below");
    tour.Check(anna.OnServer()->playerSensor->radius == 5, "and enemies notice her late");
    tour.Check(anna.peer.Do([] { return Scenes::FindObject("Stair Lamps")->Get<MeshRenderer>()->Enabled(); }),
               "the lamps on the stairs light up");
    // Below, the dark hides all that is not near or in a flashlight's beam.
    const auto onTheStairs = [&](Vec3 point) {
      return anna.peer.Do([point] { return Scenes::FindObject("Stair Lamps")->ToWorld(point); });
    };
    anna.Place(onTheStairs({-0.4f, -5, -17.2f}));
    anna.LookAt(onTheStairs({-1.5f, -3.7f, -18}));
    tour.Shot(anna.peer, "stair-lamp");
    // The card is used on a spot beside the door, then she turns to the doorway itself to open it.
    // She starts 1.8 before wayIn and has to end more than 1 beyond it, so she must have gone
    // through.
    anna.Place(wayIn + Vec3(0, 1, 1.8f));
    anna.LookAt(wayIn + Vec3(0.93f, 1.35f, 0.1f));
    tour.bed.Run(0.5);
    tour.Shot(anna.peer, "card-door");
    anna.Use("BuildAction0");
    anna.LookAt(wayIn + kUp * 1.6f);
    anna.Use("Pickup", 1);
    anna.screen.Key("W", 1);
    tour.Check(anna.OnServer()->Position().z < wayIn.z - 1, "the green card lets her in");
    anna.Arm("flashlight");
    anna.Use("Hud/Flashlight");
    tour.Shot(anna.peer, "bunker");
    const Ref<Door> door = server.Do([wayIn] { return Nearest<Door>(wayIn); });
    tour.WaitUntil(
        "the door shuts and locks itself", [&] { return door->locked && !door->isOpened; }, 12);

    // Leave is used here and not Quit, as the same peer joins again below. She leaves from beyond
    // the card door, which is nearly 20 from the exit, so coming back within 1.5 of it shows that
    // she was moved.
    game.Leave(anna.peer);
    tour.bed.Run(60);
    game.Join(anna.peer).WakeUp();
    tour.Check(Distance(anna.OnServer()->Position(), exit) < 1.5f, "who logs out there returns at the exit");
  }

  void MeetTheApparition() {
    // From here on Boris is gone, so no stage that uses him may come after this one.
    game.Quit(boris.peer);
    const Ref<EastersManager> easters = server.Do([] { return *EastersManager::instance; });
    tour.Check(!easters->needRaycast, "no apparition comes early");
    // Chance and time are forced on the server, so that the next check must bring the apparition.
    // The wait of 31 has to outlast the gap between two checks.
    easters->chance = 100;
    easters->nextSlender = 0;
    tour.WaitUntil(
        "it comes at the next check", [&] { return easters->needRaycast; }, 31);
    const Ref<SlenderGuy> apparition = server.Do([] { return Scenes::FindComponent<SlenderGuy>(); });
    const Vec3 place = apparition->Position();
    anna.LookAt(place + kUp * 1.8f);
    tour.Shot(anna.peer, "apparition");
    anna.Place(place + Vec3(0, 3, -7));
    // The Ref tests false once its component has been destroyed, so this waits both for the figure
    // to vanish and for the manager to stop tracking it.
    tour.WaitUntil(
        "and goes when she is near", [&] { return !apparition && !easters->needRaycast; }, 2);
  }

  void WadeIn() {
    // She is put straight at a height of -9 and does not walk in; the wait is for her own client
    // to notice the water.
    anna.Place({1500, -9, -100});
    tour.WaitUntil("the sea closes over her",
                   [&] { return anna.peer.Do([] { return Scenes::FindComponent<DayNightManager>()->underwater; }); });
    tour.Shot(anna.peer, "under-water");
  }

  void SeeTheSecrets() {
    const auto seenByAnna = [this](const char* name) {
      return anna.peer.Do([name] { return Scenes::FindObject(name); });
    };
    Vec3 peak;
    // Casts 41 rays down along a line across the map, from a height of 500 to 0, and keeps the
    // highest hit. Each ray must hit something, since its result is dereferenced unchecked.
    for (float x = -400; x <= 400; x += 20) {
      const Vec3 ground = server.Do([x] {
        return Physics::Raycast({x, 500, 2030}, kDown, 500, QueryFilter::Solids(LayerMask::All()))->point;
      });
      if (ground.y > peak.y) peak = ground;
    }
    anna.Place(peak + kUp);
    tour.WaitUntil("a giant stands beyond the edge", [&] { return static_cast<bool>(seenByAnna("Giant")); });
    anna.LookAt({70, 280, 2400});
    tour.Shot(anna.peer, "giant");

    // The sleigh must already exist on her client, as its position is read straight away; its
    // height tells when it has come.
    tour.WaitUntil(
        "the sleigh comes down", [&] { return seenByAnna("Sleigh")->Position().y > -10; }, 60);
    const Vec3 sleigh = seenByAnna("Sleigh")->Position();
    anna.Place(sleigh + Vec3(-4, 3, 3));
    anna.LookAt(sleigh + kUp * 0.6f);
    tour.Check(!seenByAnna("Giant"), "the giant has gone");
    tour.Shot(anna.peer, "sleigh");
  }

  // Members are built from top to bottom, so this order has to stay: the game needs the tour's
  // bed, the server must be serving before Anna and Boris join, and both must have joined when the
  // constructor's body wakes them.
  Tour& tour;
  GameBed game{tour.bed};
  BedPeer& server = game.Serve(tour.bed.AddPeer("server"));
  ArmedPlayer anna{tour.bed, game.Join(tour.AddViewer("Anna"))};
  ArmedPlayer boris{tour.bed, game.Join(tour.AddViewer("Boris"))};
};

void SeeTheWorld(Tour& tour) {
  WorldTour world(tour);
  world.UseADoor();
  world.ReadASign();
  world.FellATree();
  world.ClimbAndRide();
  world.WarmUpByTheFire();
  world.ReadTheMap();
  world.ChooseHowMuchLandLoads();
  world.WadeIn();
  world.SeeTheSecrets();
  world.MeetTheApparition();
  world.VisitTheBunker();
}

REGISTER_TOUR("world", SeeTheWorld);

}  // namespace
}  // namespace df
