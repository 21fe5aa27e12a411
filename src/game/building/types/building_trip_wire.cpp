/*
 * State lives in slots of synced save lists, read by MountedKind, Cartridges, Stretched and
 * NotifierMounted, and the update handlers turn each slot change into visible objects. InitSaves
 * must fill the lists in slot order before other code indexes them, and SpecificStart then applies
 * the whole saved state at once. A touch reaches OnAnyTriggerEnter, which acts on the server
 * alone: it sends the message, then starts the Explode routine or runs Shot, Fire and
 * SingleShotLogick. Impacts go out to the clients through RpcSpawnImpact. The isExploding flag
 * bars further trips and new actions while a charge is about to go off.
 */
#include "game/building/types/building_trip_wire.h"

#include <cmath>

#include "game/building/constr_exploding.h"
#include "game/building/marks/constr_render_line.h"
#include "game/combat/damage.h"
#include "game/combat/impact_manager.h"
#include "game/interface/sound/offscreen_sound_controller.h"
#include "game/player/player_control_client.h"
#include "game/player/player_info.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/world/enemies/enemies_manager.h"
#include "platform/core/random.h"
#include "platform/localization/localization.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene.h"

namespace df {

REGISTER_COMPONENT(BuildingTripWire);

namespace {

// Rays cast for one shot of a shotgun; another gun casts a single ray.
constexpr int kPellets = 5;
// Stands in for a gun record whose `maxRange` is zero or negative.
constexpr float kDefaultRange = 150;
// Brings each angle into the range from 0 up to 360, the form kept in the rotation slots. `fmod`
// keeps the sign of its input, hence the second step: 725 becomes 5, and -30 stays -30 until 360
// is added, giving 330.
Vec3 EulerDegrees(Quat rotation) {
  Vec3 angles = ToEuler(rotation);
  for (int axis = 0; axis < 3; ++axis) {
    angles[axis] = std::fmod(angles[axis], 360.f);
    if (angles[axis] < 0) angles[axis] += 360;
  }
  return angles;
}

}  // namespace

// The strings are the names under which the fields are bound, so renaming one here without its
// data would leave that field at its default.
void BuildingTripWire::Describe(Type<BuildingTripWire>& type) {
  type.Base<BuildingBase>();
  type.Field("whatOn", &BuildingTripWire::whatOn);
  type.Field("triggers", &BuildingTripWire::triggers);
  type.Field("tripwire1", &BuildingTripWire::tripwire1);
  type.Field("tripwire2", &BuildingTripWire::tripwire2);
  type.Field("line", &BuildingTripWire::line);
  type.Field("rotateObj", &BuildingTripWire::rotateObj);
  type.Field("weapons", &BuildingTripWire::weapons);
  type.Field("weaponsItemBase", &BuildingTripWire::weaponsItemBase);
  type.Field("fireArm", &BuildingTripWire::fireArm);
  type.Field("fireArmItemBase", &BuildingTripWire::fireArmItemBase);
  type.Field("fireArmsShotPoints", &BuildingTripWire::fireArmsShotPoints);
  type.Field("gunfire", &BuildingTripWire::gunfire);
  type.Field("phoneNot", &BuildingTripWire::phoneNot);
  type.Field("phoneNotItemBase", &BuildingTripWire::phoneNotItemBase);
  type.Field("triggerLayers", &BuildingTripWire::triggerLayers);
  type.Field("threadTime", &BuildingTripWire::threadTime);
  type.Field("threadCount", &BuildingTripWire::threadCount);
  type.Field("threadItem", &BuildingTripWire::threadItem);
  type.Field("placeTime", &BuildingTripWire::placeTime);
  type.Field("attackLayers", &BuildingTripWire::attackLayers);
  // Bound by name for the trigger relays; no method of this class calls it directly.
  type.Operation("OnAnyTriggerEnter", &BuildingTripWire::OnAnyTriggerEnter);
}

// The menu.

const ItemBase* BuildingTripWire::MountedFireArm() const {
  // An absent slot reads as -1 and so fails the range test. The kind is tested as well, so an
  // index counts only while a gun is the mounted thing.
  const int index = Int(kFireArmIndex, -1);
  if (MountedKind() != kFireArm || index < 0 || index >= std::ssize(fireArmItemBase)) return nullptr;
  return fireArmItemBase[index];
}

// Searches the item records for ammunition of the gun's type and returns the first match in list
// order. The result is null without a mounted gun, without the database or without a match, so
// callers have to test it.
const ItemBase* BuildingTripWire::CartridgeItem() const {
  const ItemBase* gun = MountedFireArm();
  if (!gun || !ItemsDatabase::_instance) return nullptr;
  for (const ItemBase* kind : ItemsDatabase::_instance->gameItems) {
    if (kind && kind->type == ItemType::ammo && kind->ammoType == gun->ammoTypeUnique) return kind;
  }
  return nullptr;
}

// Builds the menu from the current slots, so it offers only what fits them: thread while the wire
// is cut, mounting while the holder is empty, otherwise cartridges and removal. The commands test
// the state again on their own, as it may change between the menu and the choice.
std::vector<BuildingBase::BuildingAction> BuildingTripWire::GetActions() {
  std::vector<BuildingAction> actions;
  if (isExploding) return actions;
  const auto entry = [&](const char* key, Command<int> Self::*command, float time, const ItemBase* item, int count) {
    actions.emplace_back(Localization::Get(key), Send(command), time, item, count);
  };
  // A list shorter than the kind yields a null item instead of a read past its end.
  const auto weaponItem = [&](int kind) {
    return kind < std::ssize(weaponsItemBase) ? weaponsItemBase[kind] : nullptr;
  };

  if (!Stretched()) entry("UI/GameBuild/PutThread", &Self::CmdPutThread, threadTime, threadItem, threadCount);
  if (MountedKind() == kNothing) {
    entry("UI/GameBuild/Place", &Self::CmdPlaceGrenade, placeTime, weaponItem(kGrenade), 1);
    entry("UI/GameBuild/Place", &Self::CmdPlaceClaymore, placeTime, weaponItem(kClaymore), 1);
    entry("UI/GameBuild/Place", &Self::CmdPlaceShotgun, placeTime,
          fireArmItemBase.empty() ? nullptr : fireArmItemBase.front(), 1);
  } else {
    const ItemBase* gun = MountedFireArm();
    const int loaded = Cartridges();
    // An endless gun (-1) has to be ruled out by itself, since -1 is also below `maxAmmo`. The
    // count offered is the free room: with `maxAmmo` 8 and 3 loaded, it is 5.
    if (gun && loaded != kEndless && loaded < gun->maxAmmo) {
      actions.emplace_back(
          Localization::Get("UI/GameBuild/PutAmmo"), [this](int netId, int count) { CmdPutAmmo(netId, count); },
          placeTime, CartridgeItem(), gun->maxAmmo - std::max(loaded, 0), true);
    }
    entry("UI/GameBuild/TakeWep", &Self::CmdTakeWeapon, placeTime, nullptr, 0);
  }
  if (NotifierMounted()) {
    entry("UI/GameBuild/TakePhoneNot", &Self::CmdTakePhoneNot, placeTime, nullptr, 0);
    actions.emplace_back(
        Localization::Get("UI/GameBuild/SetupPhoneNot"), [this](int netId) { OpenPhoneScreen(netId); }, 0.f, nullptr,
        0);
  } else {
    entry("UI/GameBuild/Place", &Self::CmdPutPhoneNot, placeTime, phoneNotItemBase, 1);
  }
  return actions;
}

// The life cycle and what it looks like.

void BuildingTripWire::SpecificInit() {
  InitedBuild();
  InitSaves();
}

// Slots are found by position, so the order and number of these calls must match the slot enums. A
// new trap starts with nothing mounted, gun index -1, no cartridges, the wire stretched and no
// notifier.
void BuildingTripWire::InitSaves() {
  for (int i = 0; i < 3; ++i) vector3Saves.Add(Vec3(0));
  intSaves.Add(kNothing);
  intSaves.Add(-1);
  intSaves.Add(0);
  intSaves.Add(-1);
  for (int i = 0; i < 3; ++i) stringSaves.Add("");
  boolSaves.Add(true);
  boolSaves.Add(false);
}

// Needs the slots from InitSaves and does nothing without them. The pose is saved first because
// ShowSecondStick reads it back from the slots, and the line is set up only once the stick stands
// in its place.
void BuildingTripWire::SetSecondStick(Vec3 position, Quat rotation) {
  if (vector3Saves.Count() <= kSecondRot) return;
  vector3Saves.Set(kSecondPos, position);
  vector3Saves.Set(kSecondRot, EulerDegrees(rotation));
  ShowSecondStick();
  if (line) line->SetupLineAndCol();
}

// Brings the objects in line with all the slots together, where the update handlers deal with one
// changed slot at a time. Peers other than the server drop the triggers, since trips are decided
// on the server.
void BuildingTripWire::SpecificStart() {
  if (!IsServer()) DropTriggers(triggers);
  ShowSecondStick();
  if (line) line->SetupLineAndCol();
  if (line) line->GetObject().SetActive(Stretched());
  if (phoneNot) phoneNot->SetActive(NotifierMounted());
  ShowMounted();
  if (rotateObj && vector3Saves.Count() > kHolderRot) rotateObj->SetRotation(FromEuler(vector3Saves[kHolderRot]));
}

void BuildingTripWire::ShowSecondStick() {
  if (!tripwire2 || vector3Saves.Count() <= kSecondRot) return;
  tripwire2->SetPose(vector3Saves[kSecondPos], FromEuler(vector3Saves[kSecondRot]));
}

// Hides every model before showing at most one, so the result doesn't depend on what was visible
// before. That matters when a gun is mounted: the kind and the index change one after the other,
// and each change calls this. Between them the index is still -1 and no gun shows.
void BuildingTripWire::ShowMounted() {
  for (const Ref<Object>& model : weapons) {
    if (model) model->SetActive(false);
  }
  for (const Ref<Object>& model : fireArm) {
    if (model) model->SetActive(false);
  }
  const int kind = MountedKind();
  // The two charges use the kind itself as index into `weapons`. A gun is kind 2 but has its own
  // list and index, so it is left out here.
  if ((kind == kGrenade || kind == kClaymore) && kind < std::ssize(weapons) && weapons[kind]) {
    weapons[kind]->SetActive(true);
  }
  const int index = Int(kFireArmIndex, -1);
  if (kind == kFireArm && index >= 0 && index < std::ssize(fireArm) && fireArm[index]) fireArm[index]->SetActive(true);
}

// The server shows the charges and the wire as clients do: a hidden charge cannot go off, and a hidden wire cannot
// be touched.
void BuildingTripWire::OnIntsUpdated(ListOperation, int index, int, int, bool) {
  if (index == kKind || index == kFireArmIndex) ShowMounted();
}

void BuildingTripWire::OnBoolsUpdated(ListOperation, int index, bool, bool newValue, bool) {
  if (index == kStretched && line) line->GetObject().SetActive(newValue);
  if (index == kNotifier && phoneNot) phoneNot->SetActive(newValue);
}

void BuildingTripWire::OnVector3Updated(ListOperation, int index, Vec3, Vec3 newValue, bool asServer) {
  // On the server SetSecondStick and CalcWeaponRot have already moved the objects by the time they
  // write the slots.
  if (asServer) return;
  if (index == kSecondPos && tripwire2) tripwire2->SetPosition(newValue);
  if (index == kSecondRot && tripwire2) tripwire2->SetRotation(FromEuler(newValue));
  if (index == kHolderRot && rotateObj) rotateObj->SetRotation(FromEuler(newValue));
}

// Aims the holder from its own position at the second stick and stores the angles for the clients.
void BuildingTripWire::CalcWeaponRot() {
  if (!RequireServer() || !rotateObj || !tripwire2) return;
  const Vec3 toward = tripwire2->Position() - rotateObj->Position();
  // Two points in the same place give no direction to look in, so the holder then keeps its
  // rotation, which is still saved below.
  if (Length(toward) > 1e-5f) rotateObj->SetRotation(LookRotation(toward, kUp));
  vector3Saves.Set(kHolderRot, EulerDegrees(rotateObj->Rotation()));
}

// The trip.

void BuildingTripWire::OnAnyTriggerEnter(Collider& other) {
  // Several colliders can enter during one step. The cut wire or `isExploding` makes this test
  // turn away those after the first.
  if (!IsServer() || IsDestroyed() || isExploding || !Stretched()) return;
  if (!triggerLayers.Has(other.GetObject().Layer())) return;
  if (NotifierMounted() && stringSaves.Count() > kMessage) {
    // Alert reads the receiver and the message from the slots, so it has to run before they are
    // reset. The notifier itself stays mounted.
    Alert(stringSaves[kReceiverId], stringSaves[kMessage]);
    for (const int slot : {kReceiverId, kReceiverName, kMessage}) stringSaves.Set(slot, "");
  }
  const int kind = MountedKind();
  // Gives null when the model is missing; Explode accepts that and then only waits.
  const auto charge = [&](int index) {
    return index < std::ssize(weapons) && weapons[index] ? weapons[index]->Get<ConstrExploding>() : nullptr;
  };
  if (kind == kGrenade) {
    boolSaves.Set(kStretched, false);
    Resave();
    isExploding = true;  // at once, for a second trip in the same step
    StartRoutine(Explode(3, charge(kGrenade)));
  } else if (kind == kClaymore) {
    // The wire stays stretched for this charge, so the flag alone holds off a second trip.
    isExploding = true;
    StartRoutine(Explode(0, charge(kClaymore)));
  } else if (kind == kFireArm) {
    // The wire is cut and saved before the shot, so whatever the shot sets in motion finds the
    // trap already sprung.
    boolSaves.Set(kStretched, false);
    Resave();
    const int loaded = Cartridges();
    // With 2 loaded the gun fires and 1 is left; with 0 the wire is cut without a shot; with -1 it
    // fires and the count stays -1.
    if (loaded > 0 || loaded == kEndless) {
      Shot();
      if (loaded > 0) intSaves.Set(kCartridges, loaded - 1);
    }
    Resave();
  } else {
    boolSaves.Set(kStretched, false);
    Resave();
  }
}

// The server has no screen of its own to show the message on, so it goes to the receiver's client, if he plays. There
// is no push service to reach one who does not.
void BuildingTripWire::Alert(const std::string& receiverId, const std::string& text) {
  if (receiverId.empty() || text.empty()) return;
  // The loop doesn't stop at a match, so every spawned player with this id gets the call.
  for (const Ref<PlayerInfo>& info : Scenes::FindComponents<PlayerInfo>()) {
    if (info->IsSpawned() && info->oneSignalId == receiverId) info->TargetPhoneAlert(receiverId, text);
  }
}

// Serves as the fuse. The charge is tested after the wait, and the flag is cleared even if there
// is none, so the trap can be used again.
Routine BuildingTripWire::Explode(float seconds, Ref<ConstrExploding> explosive) {
  isExploding = true;
  co_await Seconds(seconds);
  isExploding = false;
  if (explosive) explosive->Explode(false);
}

// The gun's shot.

void BuildingTripWire::Shot() {
  if (!RequireServer()) return;
  const int index = Int(kFireArmIndex, -1);
  const ItemBase* gun = MountedFireArm();
  // MountedFireArm has already proved the index to be zero or more, but only against the list of
  // gun items. The list of shot points may be shorter and needs its own test.
  if (!gun || index >= std::ssize(fireArmsShotPoints) || !fireArmsShotPoints[index]) return;
  const Object& point = *fireArmsShotPoints[index];
  const Vec3 origin = point.Position();
  const float range = gun->maxRange > 0 ? gun->maxRange : kDefaultRange;

  if (OffscreenSoundController::_instance && *OffscreenSoundController::_instance) {
    (*OffscreenSoundController::_instance)->RpcPlayWeaponFire(OwnerId(), gun->itemID, origin);
  }
  if (gunfire) {
    gunfire->GetObject().SetPose(origin, point.Rotation());
    gunfire->Play();
  }
  bool stop = false;
  if (gun->weaponType == WeaponType::shotgun) {
    // Each pellet gets its own random offset on all three axes: with a scatter of 0.1, a forward
    // of (0, 0, 1) gives x and y between -0.1 and 0.1. Once a pellet sets off an explosive, `stop`
    // drops the rest.
    for (int pellet = 0; pellet < kPellets && !stop; ++pellet) {
      Vec3 direction = point.Forward();
      for (int axis = 0; axis < 3; ++axis) direction[axis] += RandomFloat(-gun->scatter, gun->scatter);
      Fire(origin, direction, range, *gun, stop);
    }
  } else if (gun->weaponType != WeaponType::melee && gun->weaponType != WeaponType::grenade) {
    Fire(origin, point.Forward(), range, *gun, stop);
  }
}

void BuildingTripWire::Fire(Vec3 origin, Vec3 direction, float range, const ItemBase& gun, bool& stop) {
  // Comes before the ray, so a shot that hits nothing is heard too; a shotgun does this once per
  // pellet.
  if (EnemiesManager::_instance && *EnemiesManager::_instance) (*EnemiesManager::_instance)->ScareZombies(origin);
  const std::optional<RayHit> hit =
      Physics::Raycast(origin, direction, range, QueryFilter::Solids(attackLayers, &GetObject()));
  if (!hit || !hit->collider) return;
  // An explosive in the way goes off instead of taking damage or showing an impact, and `stop`
  // tells Shot to cast no more rays.
  if (const Ref<ConstrExploding> explosive = hit->GetObject().Get<ConstrExploding>()) {
    explosive->Explode(false);
    stop = true;
    return;
  }
  SingleShotLogick(*hit, hit->collider->Get<Damage>(), gun);
}

void BuildingTripWire::SingleShotLogick(const RayHit& hit, const Ref<Damage>& damage, const ItemBase& gun) {
  if (!RequireServer()) return;
  // Objects with a rigid body get no bullet holes.
  const bool needHoles = !hit.GetObject().Peek<Rigidbody>();
  // Only bodies without a Damage part are pushed. The normal points out of the surface, so the
  // minus sign drives the body inward: a force of 20 on a normal of (0, 0, -1) pushes by (0, 0,
  // 20).
  if (hit.body && !damage) hit.body->AddForce(-(gun.shotImpactForce * hit.normal));
  bool isHead = false;
  // The effect goes first, as a death may change the hit box's layer.
  if (damage) isHead = damage->bodyPart == BodyPart::Head;
  SpawnImpact(hit, needHoles, isHead, gun.type == ItemType::melee ? 0 : 1);
  if (damage) damage->TakeDamage(&gun, false);
}

void BuildingTripWire::SpawnImpact(const RayHit& hit, bool needHoles, bool isHead, int wepType) {
  if (!RequireServer()) return;
  const Object& struck = hit.GetObject();
  // Sends the tag and layer of the struck object as plain values, read now, so a later change to
  // the object doesn't alter the effect.
  RpcSpawnImpact(std::make_shared<SpawnImpactInfo>(
                     SpawnImpactInfo{-1, struck.Tag(), struck.Layer(), hit.point, hit.normal, isHead, wepType}),
                 needHoles);
}

// A host hears the call as every client does, so the server shows nothing itself.
void BuildingTripWire::OnRpcSpawnImpact(const std::shared_ptr<SpawnImpactInfo>& info, bool needHoles) {
  if (info && ImpactManager::_instance && *ImpactManager::_instance) {
    (*ImpactManager::_instance)->SpawnImpact(*info, needHoles);
  }
}

}  // namespace df
