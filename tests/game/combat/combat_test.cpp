/*
 * Plays combat through Anna's screen and commands, and compares the server's state with what her
 * client and other players show. Input and commands start on her client, while Served calls a
 * component on the server directly; the bed then runs so that the results can travel. Items that
 * Make and Arm return are the server's own objects, so a test can keep the pointer and read ammo
 * and wear from it later. Most tests turn on moments where two copies could drift apart, such as
 * an interrupted reload, a throw, a late join or a leave.
 */
#include "game/combat/impact_manager.h"
#include "game/combat/player_attack.h"
#include "game/combat/throwables/grenade.h"
#include "game/combat/throwables/item.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_animations.h"
#include "game/player/player_stats.h"
#include "game/player/worn_items.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/records/layers.h"
#include "game/world/sky/day_night_manager.h"
#include "gamebed/armed_player.h"
#include "platform/animation/animator.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "support/game_test.h"

namespace df {
namespace {

class CombatTest : public GameTest {
 protected:
  ArmedPlayer Enter(const std::string& name, Vec3 place, float yaw = 0) {
    ArmedPlayer player(bed, JoinAwake(name));
    player.Place(place, yaw);
    // Health is topped up because the tests below measure damage from 100.
    player.Served<PlayerStats>([](PlayerStats& stats) { stats.AddHealth(100); });
    return player;
  }

  // The wall is created within the server's scope, so it stands in the server's scene and blocks
  // only what the server works out. It is 4 wide, 8 high and 0.2 thick.
  Ref<Object> BuildWall(Vec3 center) {
    const Peer::Scope scope = server->Enter();
    Object& wall = Object::Create("Wall");
    wall.SetPosition(center);
    wall.Add<BoxCollider>().SetSize({4, 8, 0.2f});
    return wall;
  }

  // The server's copy of Anna's hands, then her own client's. Tests that end an action check both,
  // as either could be left behind.
  PlayerAttack& Hands() const { return *anna.OnServer()->Get<PlayerAttack>(); }
  PlayerAttack& OwnHands() const { return *anna.OnClient()->Get<PlayerAttack>(); }

  // Sends the choice as a command from her client, without going through the screen.
  void Choose(int slot) {
    anna.Own<PlayerInventory>([slot](auto& inventory) { inventory.CmdTakeInHands(QuickAccessNumberOf(slot)); });
  }

  ArmedPlayer anna = Enter("Anna", {});
};

TEST_F(CombatTest, EveryKindCanBeHeldAndWornAndTheServerDrawsNone) {
  // Held for the whole test, so the database and the gear assets are read as Anna's peer sees
  // them.
  const Peer::Scope scope = anna.peer.Enter();
  const PlayerAnimations& figure = *anna.OnClient()->PA;
  for (const ItemBase* kind : ItemsDatabase::_instance->gameItems) {
    SCOPED_TRACE(kind->AssetName());
    const HeldGear::Weapon* entry = DataAsset::Load<HeldGear>("gear/held").Find(kind);
    // A kind without an entry passes only if it cannot be held. The reverse is allowed: an entry
    // for a kind that cannot be held does no harm here.
    ASSERT_TRUE(entry || !kind->canHoldInHands);
    // The first-person and the third-person figure each need the state, since the same name is
    // played on both.
    EXPECT_TRUE(!entry || (figure.anim1ps->HasState(entry->animName) && figure.anim3ps->HasState(entry->animName)));
    for (const BodyPlace& place : kBodyPlaces) {
      if (!place.ShowsOnBody() || !place.Takes(*kind)) continue;
      // Find answers -1 for a kind it has no model for. Its flag is false for the second weapon's
      // place alone.
      EXPECT_NE(DataAsset::Load<WornGear>("gear/worn").Find(kind->itemID, place.slot != BodySlot::kSecondWeapon), -1);
    }
  }
  anna.Arm("rifle");
  anna.Equip(anna.Make("axe"), BodySlot::kMelee);
  // With a rifle in hand and an axe worn, the server's copy of her still holds no mesh.
  EXPECT_TRUE(anna.OnServer()->GetObject().GetAllInTree<MeshRenderer>().empty());
}

TEST_F(CombatTest, TheServerKeepsTheFireRateAndDropsAShotWithoutADirection) {
  const ItemInfoPtr rifle = anna.Arm("rifle");
  const auto ask = [this](Vec3 direction) {
    // Ten requests go out with no time between them, so the fire rate lets just one through: 30
    // rounds become 29.
    for (int i = 0; i < 10; ++i) anna.Own<PlayerAttack>([&](auto& hands) { hands.CmdWannaShot({}, kUp, direction); });
    bed.Run(0.5);
  };
  // The zero direction is tried first, while the gun is ready to fire, so only the missing
  // direction can explain the full magazine.
  ask({});
  EXPECT_EQ(rifle->curAmmo, 30);
  ask(kForward);
  EXPECT_EQ(rifle->curAmmo, 29);
}

TEST_F(CombatTest, AnEchoOfTheOwnersShotDoesNotFireAgain) {
  anna.Arm("pistol");
  // The delay brings the server's echo well after the flash her client has already played, so a
  // second one would be counted apart.
  bed.Link().delay = 0.15;
  int flashes = 0;
  anna.OnClient()->PA->anim1ps->eventRaised.Add(
      [&](const Clip::Event& event) { flashes += event.name == "PlayGunFirePS"; });
  anna.Use("Fire", 1);
  EXPECT_EQ(flashes, 1);
}

TEST_F(CombatTest, AReloadTakesWhatItNeedsAndTheWorseDurability) {
  struct Case {
    int loaded, stack, stackDurability;
    int loadedAfter, stackAfter, durabilityAfter;
  };
  // A full magazine holds 30. With 12 loaded, 18 are taken: a stack of 50 keeps 32 and a stack of
  // 18 is used up. Rounds at 5 mixed with rounds at 7 stay at 5, and with rounds at 3 drop to 3.
  // An empty gun takes the stack's 7 as it is, and a full one takes nothing and keeps its 5.
  for (const Case& it : {Case{12, 50, 7, 30, 32, 5}, {12, 18, 3, 30, 0, 3}, {0, 4, 7, 4, 0, 7}, {30, 9, 3, 30, 9, 5}}) {
    const ItemInfoPtr rifle = anna.Make("rifle"), stack = anna.Make("ammo_rifle", it.stack);
    rifle->curAmmo = it.loaded;
    rifle->ammoDamaged = 5;
    stack->damaged = it.stackDurability;
    anna.Arm(rifle);
    anna.Equip(stack, BodySlot::kFirstWeaponAmmo);
    anna.Use("Reload", 3);
    const PlayerItemPtr left = anna.Carried(BodySlot::kFirstWeaponAmmo);
    EXPECT_EQ(OwnHands().curModifyItemInHands->curAmmo, it.loadedAfter);
    EXPECT_EQ(anna.Carried(BodySlot::kFirstWeapon)->ammoDamaged, it.durabilityAfter);
    // A stack that is used up leaves its slot empty and does not stay there with 0, so a null
    // record counts as 0.
    EXPECT_EQ(left ? left->curStuck : 0, it.stackAfter);
    EXPECT_EQ(OwnHands().curAmmo ? OwnHands().curAmmo->curStuck : 0, it.stackAfter);
  }
}

TEST_F(CombatTest, AChangeOfWeaponEndsTheReloadAndTheZoom) {
  const ItemInfoPtr rifle = anna.Make("rifle"), pistol = anna.Make("pistol");
  anna.Arm(rifle);
  anna.Equip(anna.Make("ammo_rifle", 30), BodySlot::kFirstWeaponAmmo);
  anna.Equip(pistol, BodySlot::kPistol);
  anna.Equip(anna.Make("ammo_9mm", 30), BodySlot::kPistolAmmo);
  // Half a second is too short to finish. The 3 seconds after the change would let a reload that
  // was still running load one of the guns, and the sum catches either.
  anna.Use("Reload", 0.5);
  anna.Draw(BodySlot::kPistol);
  bed.Run(3);
  EXPECT_EQ(rifle->curAmmo + pistol->curAmmo, 0);

  anna.screen.Tap("Zoom");
  Choose(BodySlot::kFirstWeapon);
  bed.Run(1);
  EXPECT_EQ(Hands().curModifyItemInHands, rifle);
  EXPECT_FALSE(Hands().isZooming || OwnHands().isZooming);
  // 60 is the field of view without any zoom.
  EXPECT_EQ(anna.OnClient()->cam->fieldOfView, 60);
}

TEST_F(CombatTest, UnloadingAGunOfAGridLeavesTheOneInHands) {
  const ItemInfoPtr rifle = anna.Arm("rifle");
  // The copy differs from her own record only in its side, so the side alone tells UnloadGun that
  // this gun is not the one in her hands.
  const auto other = std::make_shared<PlayerItem>(*anna.Carried(BodySlot::kFirstWeapon));
  other->whatSide = Side::kBackpack;
  anna.Served<PlayerAttack>([&](PlayerAttack& hands) { hands.UnloadGun(other); });
  EXPECT_EQ(rifle->curAmmo, 30);
}

TEST_F(CombatTest, AnInterruptedReloadLeavesTheMachineGunWithoutABox) {
  const ItemInfoPtr gun = anna.Arm("machine_gun");
  anna.Equip(anna.Make("belt_box", 100), BodySlot::kFirstWeaponAmmo);
  anna.screen.Hold("Fire", 0.5);
  // Stops after the old box has dropped and before the new one is in.
  anna.Use("Reload", 1.9);
  EXPECT_EQ(anna.InWorld("belt_box").size(), 1u);
  anna.Draw(BodySlot::kFirstWeapon);
  // -1 stands for no box at all, as distinct from a box with 0 rounds.
  EXPECT_EQ(anna.Carried(BodySlot::kFirstWeapon)->curAmmo, -1);
  anna.Draw(BodySlot::kFirstWeapon);
  EXPECT_FALSE(anna.OnClient()->PA->WeaponNode("MachineGun_Box")->Active());
  anna.Use("Reload", 5);
  // The reload starts afresh from the whole box: adding its 100 to the -1 would give 99.
  EXPECT_EQ(gun->curAmmo, 100);
  EXPECT_TRUE(anna.OnClient()->PA->WeaponNode("Belt_Round0")->Get<MeshRenderer>()->Running());
}

TEST_F(CombatTest, AThrownWeaponIsNeverInTwoPlaces) {
  const ItemInfoPtr axe = anna.Arm("axe");
  anna.Use("Zoom", 0.7);
  anna.screen.Tap("Fire");
  // Waits for the axe itself instead of a fixed time, so the slot is checked as soon as the axe
  // appears in the world.
  ASSERT_TRUE(bed.RunUntil([&] { return !anna.InWorld("axe").empty(); }));
  EXPECT_FALSE(anna.Carried(BodySlot::kMelee));
  // The same object and not a copy, so its wear goes with it.
  EXPECT_EQ(anna.InWorld("axe").at(0)->itemInfo, axe);
  // Further strikes with empty hands must not bring forth a second axe.
  anna.screen.Hold("Fire", 2);
  EXPECT_EQ(anna.InWorld("axe").size(), 1u);
  EXPECT_FALSE(Hands().curBaseItemInHands || Hands().inThrowing);
}

TEST_F(CombatTest, AKillingStrikeCostsExactlyOneKnifeWhateverItMeets) {
  ArmedPlayer boris = Enter("Boris", {0, 0, 1.2f});
  BuildWall({0, 0, -1});
  std::size_t knives = 0;
  // The wall behind her, open space to her side, then Boris.
  for (const Vec3& aim : {Vec3(0, 1.5f, -1), Vec3(9, 1.6f, 0), Vec3(0, 1.3f, 1.2f)}) {
    const ItemInfoPtr knife = anna.Make("knife");
    // An unusual value, so that a knife replaced by a new one on the way would show.
    knife->damaged = 77;
    anna.Arm(knife);
    anna.LookAt({0, 1.3f, 1.2f});
    anna.LookAt(aim);
    anna.screen.Hold("Fire", 1.5);
    // Knives from earlier rounds stay in the world, so the count has to grow by exactly one each
    // time: 1, 2, 3.
    ASSERT_EQ(anna.InWorld("knife").size(), ++knives);
    EXPECT_FALSE(anna.Carried(BodySlot::kMelee));
  }
  for (const Ref<Item>& knife : anna.InWorld("knife")) EXPECT_EQ(knife->itemInfo->damaged, 77);
  EXPECT_EQ(boris.Health(), 0);
}

TEST_F(CombatTest, ASwingThatJustMissesHitsEachVictimOnceOnTheBestPart) {
  const ItemInfoPtr bat = anna.Arm("bat");
  anna.Use("Fire", 1.2);
  // Nobody stands in reach yet, and a swing at nothing costs no wear.
  EXPECT_EQ(bat->damaged, bat->itemBase->damaged);

  // They stand 0.38 to either side of her line of sight, so a single ray straight ahead would pass
  // between them.
  const ArmedPlayer boris = Enter("Boris", {0.38f, 0, 2.2f}), clara = Enter("Clara", {-0.38f, 0, 2.2f});
  anna.Use("Fire", 1.2);
  EXPECT_EQ(boris.Health(), 100 - bat->itemBase->headDamage);
  EXPECT_EQ(clara.Health(), 100 - bat->itemBase->headDamage);
  // Two victims in one swing wear the bat by 1, not by 2.
  EXPECT_EQ(bat->damaged, bat->itemBase->damaged - 1);
}

TEST_F(CombatTest, AReadiedGrenadeFallsWhenItsHolderLeavesAndIsNotKept) {
  const ArmedPlayer boris = Enter("Boris", {2, 0, 0});
  anna.Arm("grenade");
  // The second call finds a grenade already readied and must not bring out another.
  for (int i = 0; i < 2; ++i) anna.Served<PlayerAttack>([](PlayerAttack& hands) { hands.PreThrow(); });
  EXPECT_EQ(server->Do(Scenes::FindComponents<Grenade>).size(), 1u);
  EXPECT_FALSE(anna.Carried(BodySlot::kEquipment));
  game.Leave(anna.peer);
  // Long enough for the fallen grenade to go off 2 away from Boris.
  bed.Run(5);
  EXPECT_LT(boris.Health(), 100);
}

TEST_F(CombatTest, AFlashlightLightsThoseInItsWayUntilItsHolderLeaves) {
  const ArmedPlayer boris = Enter("Boris", {0, 0, 8});
  // Created on Boris's peer, because the flag tells whether he is the one being lit.
  const Ref<DayNightManager> sky = boris.peer.Do([] { return &Object::Create("Sky").Add<DayNightManager>(); });
  const Ref<Object> wall = BuildWall({0, 0, 4});
  anna.Arm("flashlight");
  anna.Use("Flashlight");
  EXPECT_FALSE(sky->flashLightZone);
  // Only the server's wall goes, and Boris's view still changes, so it is the server that decides
  // what blocks the light.
  server->Do([&] { wall->Destroy(); });
  bed.Run(0.3);
  EXPECT_TRUE(sky->flashLightZone);
  game.Leave(anna.peer);
  bed.Run(0.5);
  EXPECT_FALSE(sky->flashLightZone);
}

TEST_F(CombatTest, ALateComerSeesTheWeaponAndAPooledPlayerHoldsNothing) {
  const ItemInfoPtr rifle = anna.Make("rifle");
  rifle->laserOn = anna.Make("laser");
  anna.Arm(rifle);
  anna.Use("Laser");
  // Boris joins after the laser is on, so he has to get the weapon, its attachment and the beam
  // from the present state.
  const ArmedPlayer boris = Enter("Boris", {3, 0, 0});
  EXPECT_TRUE(anna.SeenBy(boris.peer)->PA->WeaponNode("items/laser"));
  EXPECT_TRUE(anna.SeenBy(boris.peer)->GetObject().FindInTree("LaserBeam")->Active());

  game.Leave(anna.peer);
  // Clara joins once Anna has left, so anything that a reused player object kept from its former
  // holder would show here.
  const BedPlayer clara = JoinAwake("Clara");
  EXPECT_FALSE(clara.OnServer()->Get<PlayerAttack>()->curBaseItemInHands);
  EXPECT_TRUE(clara.SeenBy(boris.peer)->GetObject().GetAllInTree<MeshRenderer>().empty());
}

TEST_F(CombatTest, LeavingWhileAimingLeavesNothingOnTheScreen) {
  const ItemInfoPtr rifle = anna.Make("rifle");
  rifle->opticsOn = anna.Make("sniper_scope");
  anna.Arm(rifle);
  anna.Equip(anna.Make("axe"), BodySlot::kMelee);
  anna.Use("Zoom");
  const Object& screen = *anna.peer.Do([] { return &UIManager::Instance->GetObject(); });
  // Adds the scope overlay, 0 or 1, to the number of worn items drawn. With the scope up and the
  // axe worn that makes 2.
  const auto leftOver = [&] {
    return screen.FindInTree("SniperScope")->ActiveSelf() + screen.GetInTree<WornItems>()->ShownCount();
  };
  EXPECT_EQ(leftOver(), 2u);
  game.Leave(anna.peer);
  EXPECT_EQ(leftOver(), 0u);
}

TEST_F(CombatTest, EffectPoolsGrowButThatOfStainsDoesNot) {
  const Peer::Scope scope = anna.peer.Enter();
  ImpactManager& impacts = **ImpactManager::_instance;
  const auto shown = [&](std::string_view name) {
    // Effects that have run out stay among the children but inactive, so only active ones are
    // counted.
    return std::ranges::count_if(impacts.GetObject().Children(),
                                 [&](auto& it) { return it->Active() && it->Name() == name; });
  };
  // 26 is well past the 10 stains that can show at once, while dust and holes reach the full 26.
  for (int i = 0; i < 26; ++i) {
    impacts.SpawnImpact({.normal = kUp}, true);
    impacts.SpawnDecal({.normal = kUp});
  }
  // These two differ only in tagOverride, and between them they give one Blood and one Chips.
  impacts.SpawnImpact({.layer = Layer::kEnemyHitBox, .normal = kUp}, true);
  impacts.SpawnImpact({.tagOverride = 0, .layer = Layer::kEnemyHitBox, .normal = kUp}, true);
  EXPECT_EQ((std::array{shown("Dust"), shown("Hole"), shown("Stain"), shown("Blood"), shown("Chips")}),
            (std::array<std::ptrdiff_t, 5>{26, 26, 10, 1, 1}));
  bed.Run(4.1);
  EXPECT_EQ(shown("Dust") + shown("Hole") + shown("Stain"), 0);
}

TEST_F(CombatTest, AStunnedPlayerFallsAndGetsUpAgain) {
  anna.Served<PlayerAnimations>([](PlayerAnimations& figure) { figure.ServerStun(true); });
  bed.Run(2);
  // Her own camera stops while she lies stunned and has to run again once she is up.
  EXPECT_FALSE(anna.OnClient()->cam->Running());
  anna.Served<PlayerAnimations>([](PlayerAnimations& figure) { figure.ServerStun(false); });
  bed.Run(4);
  EXPECT_TRUE(anna.OnClient()->cam->Running());
  // The figure has to end up back inside the player's object, or it would no longer move with her.
  EXPECT_TRUE(anna.OnServer()->PA->anim3ps->GetObject().IsWithin(anna.OnServer()->GetObject()));
}

}  // namespace
}  // namespace df
