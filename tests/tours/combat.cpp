/*
 * Takes a shooter through the guns, hand weapons, throwables and equipment, and checks after each
 * use what was heard, what was spent and what shows on each player's side. CombatTour sets up the
 * scenery on the peers and Play runs the steps in order; many of them leave a weapon, a place or
 * an aim that the next one replaces. Sounds are counted with Heard, which hands over the count and
 * starts again from nothing, so the checks depend on when each sound was last read. Combat runs it
 * all on a server, alone as a host, and over a slow link that loses packets.
 */
#include <optional>

#include "game/combat/attachments/laser_control.h"
#include "game/combat/impact_manager.h"
#include "game/combat/player_attack.h"
#include "game/combat/throwables/grenade.h"
#include "game/combat/throwables/item.h"
#include "game/player/player_animations.h"
#include "game/player/player_stats.h"
#include "game/player/worn_items.h"
#include "game/records/item_base.h"
#include "game/records/layers.h"
#include "gamebed/armed_player.h"
#include "platform/animation/ragdoll_switch.h"
#include "platform/physics/collider.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "rig/stage.h"
#include "rig/tour.h"

namespace df {
namespace {

struct Gun {
  const char* kind;
  const char* ammo;
};

constexpr Gun kGuns[]{{"pistol", "ammo_9mm"},     {"revolver", "ammo_45"},           {"smg", "ammo_9mm"},
                      {"rifle", "ammo_rifle"},    {"hunting_rifle", "ammo_hunting"}, {"shotgun", "ammo_shotgun"},
                      {"machine_gun", "belt_box"}};
constexpr const char* kHandWeapons[]{"axe",    "bat",     "spade", "hatchet",     "stone_axe",   "hammer",
                                     "mallet", "crowbar", "knife", "stone_knife", "screwdriver", "spear"};
// The sniper scope must stay last: UseModules goes on with the last rifle and looks for that scope
// on Anna's figure.
constexpr const char* kOptics[]{"camera_sight", "pistol_sight",  "reflex_sight",
                                "combat_scope", "hunting_scope", "sniper_scope"};

/// The butts: a row of walls across z = 0, each of its own surface.
struct Wall {
  const char* tag;
  // The impact sound expected from the tag; the two names can differ, as Asphalt answers with
  // Impacts/Rock.
  const char* sound;
  // Where the shooter aims along the row, not the object's origin, which BuildButts puts 1.4 to
  // the left.
  float x;
};

constexpr Wall kWalls[]{{"Wood", "Impacts/Wood", 0},
                        {"Metal", "Impacts/Metal", 3},
                        {"Asphalt", "Impacts/Rock", 6},
                        {"Dirt", "Impacts/Dirt", 9}};
// On the wooden wall at x = 0, which is why shots and strikes at it are counted as Impacts/Wood.
const Vec3 kBullsEye{0, 1.6f, 0};
const Vec3 kFiringPoint{0, 0, -4};
const Vec3 kOpenGround{-12, 0, -10};

// Gives a sound the "database/name" form in which Heard is asked for it.
std::string NameOf(const LibrarySound& sound) { return sound.database + "/" + sound.name; }

void BuildButts() {
  for (const Wall& wall : kWalls) {
    Object& object = Object::Create("Wall");
    object.SetTag(wall.tag);
    object.SetLayer(Layer::kGround);
    object.SetPosition({wall.x - 1.4f, 0, 0});
    object.SetLocalScale({2.6f, 1.2f, 3});
    object.Add<MeshRenderer>().SetModel(ModelRef("props/door"));
    const Bounds bounds = ModelRef("props/door")->whole->bounds;
    BoxCollider& shape = object.Add<BoxCollider>();
    // Width and height follow the model's bounds, while depth is a thin slab centred on z = 0, so
    // bullets stop close to the plane that the aim points lie in.
    shape.SetCenter({bounds.Center().x, bounds.Center().y, 0});
    shape.SetSize({bounds.Size().x, bounds.Size().y, 0.06f});
  }
}

// Returns the sun so that SetNight can dim it later.
Light& BuildScenery() {
  BuildButts();
  Stage::AddGround();
  // Twenty-four trees 15 degrees apart close a full circle, at distances from 34 to 50, with a
  // birch for every third. Tree 7, for example, is a spruce at 105 degrees and 34 + 2 * 4 = 42
  // away.
  for (int i = 0; i < 24; ++i)
    Stage::AddModel(i % 3 ? "trees/spruce" : "trees/birch", AngleAxis(15.f * i, kUp) * Vec3(0, 0, 34 + i % 5 * 4));
  return Stage::AddSun(40);
}

/// Anna uses every weapon. Boris, if he is there, watches and takes the hits.
class CombatTour {
 public:
  CombatTour(Tour& tour, const BedPlayer& shooter, const std::optional<BedPlayer>& other, bool takesPictures)
      : tour(tour), anna(tour.bed, shooter), takesPictures(takesPictures) {
    // A separate server needs the walls too, but not the trees or the sun. When Anna hosts, her
    // peer is the server and BuildScenery gives it the walls; building them here as well would
    // double them.
    if (&anna.server != &anna.peer) anna.server.Do(BuildButts);
    // Boris has to be in place before the loop, since Players() leaves him out while he is empty.
    if (other) boris.emplace(tour.bed, *other);
    for (ArmedPlayer* player : Players()) {
      suns.emplace_back(player->peer.Do([] { return &BuildScenery(); }));
      player->WakeUp();
    }
  }

  void Play() {
    Stand(kFiringPoint, kBullsEye);
    for (const Gun& gun : kGuns) FireAndReload(gun);
    // The first read of this sound, so it covers all the guns fired above: one emptying of cases
    // in the whole row.
    Check(AllHeard("Weapons/Cases", 1), "the revolver is emptied once");
    HoldTheTrigger();
    WearOutAGun();
    UseModules();
    HearEachSurface();
    // Closer than for the guns, so that a swing reaches the wall.
    Stand({0, 0, -1.4f}, kBullsEye);
    for (const char* kind : kHandWeapons) Swing(kind);
    UseEquipment();
    for (const char* kind : {"axe", "spear", "pistol"}) ThrowAndPickUp(kind);
    ThrowGrenades();
    Run();
    // What follows needs a second player to look on or be hit.
    if (!boris) return;
    WearEverything();
    HitEachPart();
    KillWithTheKnife();
  }

 private:
  // The pointers lead into this object and hold only while it lives and stays where it is.
  std::vector<ArmedPlayer*> Players() { return boris ? std::vector{&anna, &*boris} : std::vector{&anna}; }

  // Anna's peer name goes in front, so that the three runs can be told apart: "Anna: pistol is
  // heard once" against "AnnaFar: pistol is heard once".
  void Check(bool holds, std::string_view what, std::string_view subject = {}) {
    tour.Check(holds, fmt::format("{}: {} {}", anna.peer.Name(), subject, what));
  }

  void Shot(ArmedPlayer& viewer, const std::string& name) {
    if (takesPictures) tour.Shot(viewer.peer, name);
  }

  void ShootBothViews(const std::string& name) {
    Shot(anna, name);
    if (boris) Shot(*boris, name + "-seen");
  }

  // Puts Boris to the right and a little ahead, looking back at Anna's chest. From the firing
  // point he stands at (2, 0, -3.2) and looks at (0, 1.2, -4).
  void Stand(Vec3 place, Vec3 aim) {
    anna.Place(place);
    anna.LookAt(aim);
    if (!boris) return;
    boris->Place(place + Vec3(2, 0, 0.8f));
    boris->LookAt(place + kUp * 1.2f);
  }

  // Reading the count is what clears it, so the result is dropped on purpose. Called before an
  // action, it keeps earlier shots out of the next check.
  void Forget(const std::string& sound) {
    for (ArmedPlayer* player : Players()) player->Heard(sound);
  }

  // Counts the players whose own count is exactly `times` and wants all of them. If Anna heard a
  // shot once and Boris twice, that is 1 of 2 and it fails. It clears the counts it reads, so
  // asking twice for one event fails the second time.
  bool AllHeard(const std::string& sound, int times) {
    return std::ranges::count(Players(), times, [&](ArmedPlayer* it) { return it->Heard(sound); }) ==
           std::ssize(Players());
  }

  // The hands on Anna's own client, which may differ for a moment from what the server holds.
  const PlayerAttack& OwnHands() const { return *anna.OnClient()->Get<PlayerAttack>(); }
  // Both the item and the model must be gone; a weapon still drawn on the figure would otherwise
  // pass unnoticed.
  bool HandsAreEmpty() const { return !OwnHands().curBaseItemInHands && !anna.OnClient()->PA->WeaponNode("."); }

  // One gun's full round: a single shot, aiming, and a reload from a spare stack of 20. The item
  // pointer from Arm is kept and read again after each step, so it must go on showing the live
  // state.
  void FireAndReload(const Gun& gun) {
    const ItemInfoPtr weapon = anna.Arm(gun.kind);
    const ItemBase& kind = *weapon->itemBase;
    // Pistols feed from a slot of their own; every other type here uses the first weapon's.
    const int ammoSlot = kind.type == ItemType::pistol ? BodySlot::kPistolAmmo : BodySlot::kFirstWeaponAmmo;
    const ItemInfoPtr stack = anna.Make(gun.ammo, 20);
    anna.Equip(stack, ammoSlot);
    ShootBothViews(gun.kind);

    const std::string report = NameOf(kind.fireSounds1ps.front());
    Forget("Impacts/Wood");
    const int finger = anna.screen.Press("Fire");
    // The finger is down for one step only, so that even an automatic gun fires a single round.
    tour.bed.Step();
    Shot(anna, std::string(gun.kind) + "-fires");
    anna.screen.Lift(finger);
    tour.bed.Run(1.5);
    Check(AllHeard(report, 1), "is heard once", gun.kind);
    // One shotgun shell counts as five impacts, any other round as one.
    Check(AllHeard("Impacts/Wood", kind.weaponType == WeaponType::shotgun ? 5 : 1), "hits the wall", gun.kind);
    Check(weapon->curAmmo == kind.maxAmmo - 1 && weapon->damaged == kind.damaged - 1, "spends a round", gun.kind);
    Check(anna.screen.Reads(fmt::format("{}/{}", kind.maxAmmo - 1, kind.maxAmmo)), "shows its rounds", gun.kind);

    anna.Use("Zoom");
    Check(OwnHands().isZooming, "is aimed", gun.kind);
    Shot(anna, std::string(gun.kind) + "-aimed");

    // Stops at 0.3 of the animation for the picture. The full time is then run on top, 1.3 in all,
    // so the reload is over before the checks.
    anna.Use("Reload", kind.reloadAnimationTime * 0.3);
    Shot(anna, std::string(gun.kind) + "-reloads");
    tour.bed.Run(kind.reloadAnimationTime);
    // A gun that drops its ammo takes the spare box whole and shows its 20. The others are topped
    // up to their maximum.
    const int loaded = kind.dropAmmo ? 20 : kind.maxAmmo;
    Check(!OwnHands().isZooming && !OwnHands().isReloading, "is lowered and reloaded", gun.kind);
    Check(weapon->curAmmo == loaded && anna.screen.Reads(fmt::format("{}/", loaded)), "is loaded again", gun.kind);
    // One round was fired, so topping up takes one: 20 becomes 19.
    if (!kind.dropAmmo) return Check(stack->curStuck == 19, "takes one round from the stack", gun.kind);
    const std::vector<Ref<Item>> boxes = anna.InWorld(gun.ammo);
    // The old box lies on the ground with the 99 rounds left after the shot, and the spare is no
    // longer in its slot.
    Check(boxes.size() == 1 && boxes[0]->itemInfo->curStuck == 99 && !anna.Carried(ammoSlot), "swaps boxes", gun.kind);
  }

  void HoldTheTrigger() {
    const ItemInfoPtr rifle = anna.Arm("rifle");
    anna.screen.Key("Mouse Left", 2);
    tour.bed.Run(0.5);
    // Arm hands out a full rifle, so what is missing from the magazine is what was fired. 14 to 19
    // in 2 seconds allows 7 to 9.5 rounds a second.
    const int fired = rifle->itemBase->maxAmmo - rifle->curAmmo;
    Check(fired >= 14 && fired <= 19, fmt::format("the mouse fires the rifle at its rate ({} in 2 s)", fired));
    anna.screen.Hold("FireZone", 3);
    Check(rifle->curAmmo == 0 && !OwnHands().isFiring, "an empty rifle stops");
    anna.LookAt(kBullsEye);
  }

  void WearOutAGun() {
    const ItemInfoPtr pistol = anna.Make("pistol");
    pistol->curAmmo = 5;
    // Despite its name, `damaged` counts down: it is the wear still left. The one shot takes it to
    // 0 and the gun leaves the hands with rounds still in it, but stays in the pistol slot.
    pistol->damaged = 1;
    anna.Arm(pistol);
    anna.Use("Fire");
    Check(HandsAreEmpty() && anna.Carried(BodySlot::kPistol)->damaged == 0, "a worn-out gun leaves the hands");
  }

  // Each optic sits on a fresh rifle that also carries a laser and a light. The last of these
  // stays in hand for the laser and night checks.
  void UseModules() {
    Stand({0, 0, -9}, kBullsEye);
    for (const char* optic : kOptics) {
      const ItemInfoPtr rifle = anna.Make("rifle");
      rifle->opticsOn = anna.Make(optic);
      rifle->laserOn = anna.Make("laser");
      rifle->flashlightOn = anna.Make("weapon_light");
      anna.Arm(rifle);
      anna.Use("Zoom");
      Check(anna.OnClient()->cam->fieldOfView == rifle->opticsOn->itemBase->opticsFov, "magnifies", optic);
      Shot(anna, optic);
    }
    // Zoom is a toggle and the last optic is still raised; this lowers it before the laser is
    // looked at.
    anna.Use("Zoom");
    anna.Use("Laser");
    ShootBothViews("laser");
    SetNight(true);
    anna.Use("Flashlight", 0.6);
    ShootBothViews("weapon-light");
    for (ArmedPlayer* viewer : Players()) {
      const Object& figure = anna.SeenBy(viewer->peer)->GetObject();
      const Ref<LaserControl> beam = figure.GetInTree<LaserControl>();
      // The dot is checked in each player's own scene, on the figure of Anna seen there, so the
      // laser has to reach Boris's client too.
      Check(beam && beam->Running() && Distance(beam->endPoint, kBullsEye) < 0.3f, "sees the dot", viewer->peer.Name());
      Check(figure.FindInTree("items/sniper_scope") && Shines(*viewer), "sees scope and light", viewer->peer.Name());
    }
    // Changing to the flashlight puts the rifle away, and its light must go out with it before the
    // flashlight is switched on.
    anna.Arm("flashlight");
    Check(!Shines(anna), "the light goes off with its gun");
    anna.Use("Flashlight", 0.6);
    Check(std::ranges::all_of(Players(), [this](ArmedPlayer* it) { return Shines(*it); }), "a held flashlight shines");
    ShootBothViews("flashlight");
    SetNight(false);
  }

  // Only a running spot light in Anna's figure, as that viewer sees it, counts; lights of other
  // kinds or switched off do not.
  bool Shines(const ArmedPlayer& viewer) const {
    return std::ranges::any_of(
        anna.SeenBy(viewer.peer)->GetObject().GetAllInTree<Light>(),
        [](const Ref<Light>& light) { return light->Running() && light->kind == Light::Kind::spot; });
  }

  void SetNight(bool night) {
    for (const Ref<Light>& sun : suns) sun->intensity = night ? 0.05f : 1;
    for (ArmedPlayer* player : Players()) {
      // The atmosphere belongs to the current peer, so each player's peer is entered before it is
      // changed.
      const Peer::Scope scope = player->peer.Enter();
      // Reset to defaults first: by day that is all, by night the dark colours are laid over it.
      Atmosphere& air = Graphics::CurrentAtmosphere() = {};
      if (night) air.ambient = air.fogColor = air.sky.colorTop = air.sky.colorBottom = {0.06f, 0.08f, 0.14f};
    }
  }

  void HearEachSurface() {
    anna.Arm("pistol");
    for (const Wall& wall : kWalls) {
      // Shooter and aim move sideways together, so each wall is hit straight on: for Metal from
      // (3, 0, -4) at (3, 1.6, 0).
      anna.Place(kFiringPoint + kRight * wall.x);
      anna.LookAt(kBullsEye + kRight * wall.x);
      Forget(wall.sound);
      anna.Use("Fire", 0.1);
      if (wall.x == 0) Shot(anna, "impact");
      Check(anna.Heard(wall.sound) == 1, "has its own sound", wall.tag);
    }
    // Marks may lie in the tree without running, so finding one is not enough.
    const auto marks = ImpactsOn(anna).GetAllInTree<Decal>();
    Check(std::ranges::any_of(marks, [](const Ref<Decal>& mark) { return mark->Running(); }), "a bullet leaves a hole");
  }

  static Object& ImpactsOn(const ArmedPlayer& viewer) {
    return *viewer.peer.Do([] { return &ImpactManager::_instance->GetObject(); });
  }

  // One press must give one strike, and holding must go on striking. Needs a weapon whose first
  // fire sound is its swish, and Anna within reach of the wooden wall.
  void Swing(const char* kindName) {
    const ItemInfoPtr weapon = anna.Arm(kindName);
    const ItemBase& kind = *weapon->itemBase;
    const std::string swish = NameOf(kind.fireSounds1ps.front());
    ShootBothViews(kindName);
    Forget("Impacts/Wood");
    Forget(swish);
    anna.Use("Fire", 1.2);
    Check(AllHeard(swish, 1) && AllHeard("Impacts/Wood", 1), "strikes once", kindName);
    anna.screen.Hold("Fire", 3);
    // Lets the last swing land, so that its swish and its impact are both counted.
    tour.bed.Run(1.2);
    // Kept in a variable because reading clears it, and it is needed three times.
    const int strikes = anna.Heard("Impacts/Wood");
    Check(strikes >= 3 && anna.Heard(swish) == strikes, "strikes on while held", kindName);
    // The single strike before counts too: four strikes while held leave five less wear.
    Check(weapon->damaged == kind.damaged - strikes - 1, "wears with each strike", kindName);
  }

  void UseEquipment() {
    anna.Arm("poop");
    anna.Use("Fire", 0.6);
    Check(anna.Heard("Impacts/Splat") == 1, "a dropping leaves a stain");
    Shot(anna, "stain");
    // Away from the butts, so that Boris sees Anna and not the inside of a wall.
    Stand(kOpenGround, kOpenGround + Vec3(0, 1.2f, 8));
    anna.Arm("horn");
    anna.Use("Fire");
    Check(AllHeard("Weapons/Horn", 1), "the horn sounds once");
    ShootBothViews("horn");
    for (const char* kind : {"lockpick", "card_red", "building_plan"}) {
      anna.Arm(kind);
      Shot(anna, kind);
    }
  }

  void ThrowAndPickUp(const std::string& kind) {
    Stand(kOpenGround, kOpenGround + Vec3(0, 0.5f, 8));
    const ItemInfoPtr weapon = anna.Arm(kind);
    // A gun is readied for throwing by its own button, other weapons by the one that aims a gun.
    // Fire then throws either.
    anna.Use(weapon->itemBase->IsGun() ? "ThrowGun" : "Zoom", 1.2);
    ShootBothViews(kind + "-poised");
    anna.Use("Fire", 0.6);
    Shot(anna, kind + "-thrown");
    tour.bed.Run(5);
    const std::vector<Ref<Item>> thrown = anna.InWorld(kind);
    Check(thrown.size() == 1 && HandsAreEmpty() && !anna.Carried(ArmedPlayer::SlotFor(*weapon->itemBase)), "is thrown",
          kind);
    // The centre of the collider, not the origin, is where the eyes have to rest to pick it up.
    const Vec3 landed = thrown.at(0)->Get<Collider>()->WorldBounds().Center();
    // Anna throws from z = -10, so the weapon must come down beyond z = -6.
    Check(landed.z > kOpenGround.z + 4, "flies", kind);
    anna.Place(landed + Vec3(0, 0, -1));
    anna.LookAt(landed);
    anna.Use("Pickup");
    Check(anna.InWorld(kind).empty() && anna.Carried(BodySlot::kHands), "is picked up", kind);
  }

  // She drops each at the foot of the wall that Boris stands behind, and runs.
  void ThrowGrenades() {
    const ItemInfoPtr grenades = anna.Make("grenade", 2);
    anna.Arm(grenades);
    Stand({0, 0, -3}, kBullsEye);
    ShootBothViews("grenade");
    if (boris) boris->Place({0, 0, 0.8f});
    // The age is how long after the bang the picture is taken: one early in the blast, one late.
    for (const auto& [which, age] : {std::pair("first", 0.12), std::pair("last", 0.6)}) {
      anna.Place({0, 0, -1.5f});
      anna.LookAt({0, 0, -0.9f});
      anna.Use("Fire", 0.7);
      anna.Place({0, 0, -11});
      anna.LookAt(kBullsEye);
      const int health = boris ? boris->Health() : 0;
      // Read on the server while the grenade still lies there; once it has gone off there may be
      // nothing to find.
      const Vec3 blast = anna.server.Do([] { return Scenes::FindComponent<Grenade>()->Position(); });
      tour.WaitUntil(
          "the grenade goes off", [&] { return anna.Heard("Shots/Explosion") == 1; }, 5);
      tour.bed.Run(age);
      Shot(anna, fmt::format("{}-blast", which));
      tour.bed.Run(1);
      // The wait above already took the one explosion, so a count of 0 now means that there was no
      // second.
      Check(anna.Heard("Shots/Explosion") == 0, "grenade goes off once", which);
      // The grenade must have lain within half its radius of the wall's foot at the origin, or
      // Boris's unharmed health would prove nothing. Health may have risen meanwhile, hence >=.
      Check(Length(blast) < grenades->itemBase->radius / 2 && (!boris || boris->Health() >= health),
            "the wall shelters");
    }
    Check(HandsAreEmpty() && !anna.Carried(BodySlot::kEquipment), "no grenade is left");
  }

  void Run() {
    Stand(kOpenGround, kOpenGround + Vec3(0, 1.6f, 9));
    Forget("Steps/Snow");
    anna.screen.Key("W", 2);
    tour.bed.Run(0.5);
    for (ArmedPlayer* player : Players()) {
      // Read once into a variable, since the count is used in both the test and its message.
      const int steps = player->Heard("Steps/Snow");
      Check(steps >= 5 && steps <= 8, fmt::format("hears each step once ({})", steps), player->peer.Name());
    }
  }

  void WearEverything() {
    anna.Disarm();
    const std::pair<const char*, int> kit[]{{"hiking_pack", BodySlot::kBackpack}, {"rifle", BodySlot::kFirstWeapon},
                                            {"shotgun", BodySlot::kSecondWeapon}, {"pistol", BodySlot::kPistol},
                                            {"hatchet", BodySlot::kMelee},        {"grenade", BodySlot::kEquipment}};
    for (const auto& [kind, slot] : kit) anna.Equip(anna.Make(kind), slot);
    // Counts what Boris's client shows on Anna's figure, not what she carries.
    const auto shown = [this] { return anna.SeenBy(boris->peer)->GetObject().GetInTree<WornItems>()->ShownCount(); };
    Check(shown() == 6, "Boris sees all that she wears");
    // Boris stands to her right, so looking left turns her back and the pack towards him.
    Stand(kOpenGround, kOpenGround + Vec3(-3, 1.6f, 1));
    Shot(*boris, "worn-behind");
    anna.Draw(BodySlot::kSecondWeapon);
    Check(shown() == 5, "what she holds is off her back");
    // Now she faces his side, and he sees her from the front.
    anna.LookAt(kOpenGround + Vec3(3, 2.6f, 4));
    Shot(*boris, "worn-before");
  }

  // Asks the server's animated figure for the bone's collider at this moment. The pose moves, so
  // the aim has to be taken just before the shot.
  Vec3 PlaceOf(const char* bone) {
    return boris->Served<PlayerAnimations>([bone](PlayerAnimations& figure) {
      return figure.anim3ps->GetObject().FindInTree(bone)->Get<Collider>()->WorldBounds().Center();
    });
  }

  void HitEachPart() {
    const ItemBase& pistol = *anna.Arm("pistol")->itemBase;
    anna.Place(kOpenGround);
    // Four ahead of Anna and turned round to face her.
    boris->Place(kOpenGround + kForward * 4.f, 180);
    const std::pair<const char*, int> parts[]{
        {"Head", pistol.headDamage}, {"Spine_02", pistol.bodyDamage}, {"LowerLeg_L", pistol.legsDamage}};
    for (const auto& [bone, damage] : parts) {
      // Filled up before each shot, so that every part starts from 100 and the damages do not add
      // up.
      boris->Served<PlayerStats>([](PlayerStats& stats) { stats.AddHealth(100); });
      tour.bed.Run(0.6);
      anna.LookAt(PlaceOf(bone));
      anna.Use("Fire", 0.08);
      if (damage == pistol.bodyDamage) Shot(anna, "blood");
      Check(boris->Health() == 100 - damage, "takes its damage", bone);
    }
  }

  void KillWithTheKnife() {
    anna.Arm("knife");
    // Boris stands 4 ahead of the open ground and Anna now 2.8, which leaves 1.2 between them. The
    // raised knife in the check below comes from standing so close, with no button pressed.
    anna.Place(kOpenGround + kForward * 2.8f);
    anna.LookAt(PlaceOf("Spine_02"));
    tour.bed.Run(0.5);
    Check(OwnHands().inInsta, "the knife is raised");
    Shot(anna, "knife-raised");
    anna.Use("Fire", 2);
    // The body is taken from Anna's view, so the fall must have reached her client. A head below
    // 0.6 shows that it lies on the ground.
    const Ref<RagdollSwitch> body = boris->SeenBy(anna.peer)->PA->anim3ps->Get<RagdollSwitch>();
    const Vec3 head = body->GetObject().FindInTree("Head")->Position();
    Check(body->GetState() == RagdollSwitch::State::ragdolled && head.y < 0.6f, "Boris falls as a ragdoll");
    Check(anna.InWorld("knife").size() == 1 && HandsAreEmpty(), "the knife stays with him");
    anna.LookAt(head);
    Shot(anna, "fallen");
  }

  Tour& tour;
  ArmedPlayer anna;
  // Empty when Anna plays alone; whatever uses it is guarded by a test or comes after Play's early
  // return.
  std::optional<ArmedPlayer> boris;
  // One sun for each player's scene, kept for SetNight.
  std::vector<Ref<Light>> suns;
  bool takesPictures;
};

// The suffix keeps the peers' names of the two served runs apart. Viewers are added only where
// pictures are taken, and the players quit before their server.
void PlayOnServer(Tour& tour, GameBed& game, const std::string& suffix, bool takesPictures) {
  const auto add = [&](const std::string& name) -> BedPeer& {
    return takesPictures ? tour.AddViewer(name + suffix) : tour.bed.AddPeer(name + suffix);
  };
  BedPeer& server = game.Serve(tour.bed.AddPeer("server" + suffix));
  const BedPlayer anna = game.Join(add("Anna"));
  const BedPlayer boris = game.Join(add("Boris"));
  CombatTour(tour, anna, boris, takesPictures).Play();
  for (BedPeer* peer : {&anna.peer, &boris.peer, &server}) game.Quit(*peer);
}

void Combat(Tour& tour) {
  GameBed game(tour.bed, GameBed::kRange);
  PlayOnServer(tour, game, "", true);

  BedPeer& alone = tour.bed.AddPeer("Hanna");
  // Hanna hosts with nobody watching, so Play ends after Run.
  CombatTour(tour, game.Host(alone), std::nullopt, false).Play();
  game.Quit(alone);

  // Set last, because the link stays like this from here on: 0.15 of delay and one in twenty lost.
  // The same counts must hold, so a sound repeated or dropped over the network fails the run.
  tour.bed.Link().delay = 0.15;
  tour.bed.Link().loss = 0.05f;
  PlayOnServer(tour, game, "Far", false);
}

}  // namespace

REGISTER_TOUR("combat", Combat);

}  // namespace df
