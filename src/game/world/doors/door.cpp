/*
 * A door moves between shut and open through its animator, and `isOpened` changes only when the
 * leaf has come to rest. `Init` sets a pose without a swing, while `Interact` starts a swing and
 * refuses another until it ends. On the server the door also draws its random look and hangs a
 * navigation obstacle that follows its state. `StartCor` must finish before `RegisterCor` makes
 * the door known on a client.
 */
#include "game/world/doors/door.h"

#include "game/interface/sound/audio_manager.h"
#include "game/interface/sound/offscreen_sound_controller.h"
#include "game/world/doors/doors_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/random.h"
#include "platform/navigation/nav_surface.h"
#include "platform/physics/collider.h"

namespace df {
namespace {

constexpr float kStep = 0.1f;
constexpr float kIntoDoorway = 0.5f;  // from the hinge, as two doors in a corner have theirs close together

/// Enemies stand off a shut door by this much more, on either side, so that the arms they hold out stay clear of it.
constexpr float kArmsLength = 0.35f;

}  // namespace

REGISTER_COMPONENT(Door);
REGISTER_COMPONENT(DoorReferrer);

void Door::CollidersElement::Describe(Type<CollidersElement>& type) {
  type.Field("name", &CollidersElement::name);
  type.Field("doorColliders", &CollidersElement::doorColliders);
}

void Door::DoorElement::Describe(Type<DoorElement>& type) {
  type.Field("rootObj", &DoorElement::rootObj);
  type.Field("collidersElementId", &DoorElement::collidersElementId);
  type.Field("barricades", &DoorElement::barricades);
}

void Door::Describe(Type<Door>& type) {
  type.Field("doorId", &Door::doorId);
  type.Field("isOpened", &Door::isOpened);
  type.Field("randomDoor", &Door::randomDoor);
  type.Field("colliders", &Door::colliders);
  type.Field("doors", &Door::doors);
  type.Field("needSpecificDoor", &Door::needSpecificDoor);
  type.Field("specificDoorId", &Door::specificDoorId);
  type.Field("canBeLocked", &Door::canBeLocked);
  type.Field("locked", &Door::locked);
  type.Field("lockedKeyType", &Door::lockedKeyType);
  type.Field("cardType", &Door::cardType);
  type.Field("autoCloseTime", &Door::autoCloseTime);
}

// Half-metre cells across the whole map, and storeys that repeat only after 64 m. No round figure lies on a cell's
// edge.
int Door::IdAt(Vec3 place) {
  const auto cell = [](float metres, float size, int bits) {
    return static_cast<int>(std::floor((metres + 0.0137f) / size)) & ((1 << bits) - 1);
  };
  // The fields take 5 + 13 + 13 = 31 bits, so an id is never negative and -1 can mean unset. For x
  // 10, y 0, z -3 the cells are 20, 0 and -6, which wraps to 8186, and the id is 8186 * 8192 + 20
  // = 67059732.
  return cell(place.y, 2, 5) << 26 | cell(place.z, 0.5f, 13) << 13 | cell(place.x, 0.5f, 13);
}

void Door::OnEnable() {
  Block();
  StartRoutine(RegisterCor());
}

void Door::OnDisable() {
  // A swing cut short here would otherwise leave the flag set, and `Interact` would refuse from
  // then on.
  inProcess = false;
  if (obstacle) obstacle->SetEnabled(false);
  if (DoorsManager::_instance) DoorsManager::_instance->RemoveDoor(doorId);
}

void Door::OnStart() {
  const Object& doorway = GetObject().Parent() ? *GetObject().Parent() : GetObject();
  // An id set in the scene wins. The point is taken from the doorway and not from the leaf, whose
  // own place may differ.
  if (doorId < 0) doorId = IdAt(doorway.Position() + doorway.Right() * kIntoDoorway);
  anim = Get<Animator>();
  anim->SetEnabled(false);
  StartLastingRoutine(StartCor());
}

Routine Door::StartCor() {
  co_await Seconds(kStep);
  while (!DoorsManager::_instance || !DoorsManager::_instance->IsSpawned()) co_await Seconds(0.5f);
  co_await Seconds(kStep);
  if (NetworkComponent::IsServer()) {
    DrawLook();
    HangObstacle();
  }
  if (NetworkComponent::IsServerOnly()) {
    // A host is a client too and registers in `RegisterCor` instead.
    DoorsManager::_instance->AddDoor(*this);
    Init(isOpened, randomDoor, doorVariantId, isBarricaded);
  }
  // Set last, since `RegisterCor` waits for it and the look has to be drawn before a client asks
  // for it.
  inited = true;
}

Routine Door::RegisterCor() {
  while (!DoorsManager::_instance || !inited) co_await Seconds(kStep);
  if (!NetworkComponent::IsClient()) co_return;
  DoorsManager::_instance->AddDoor(*this);
  DoorsManager::_instance->ClientDoorRequest(doorId);
}

void Door::DrawLook() {
  doorVariantId = needSpecificDoor ? specificDoorId : RandomInt(0, static_cast<int>(doors.size()));
  isBarricaded = RandomInt(0, 2) == 1;
  if (lockedKeyType == KeyType::card) locked = true;
}

// Kept in the door's own space, as the leaf swings below it. The leaf is thin along the door's Z.
void Door::HangObstacle() {
  if (GetObject().Peek<NavObstacle>()) return;
  obstacle = GetObject().Add<NavObstacle>();
  FitObstacle();
  Block();
}

// The leaf as it hangs now, which is shut: at first as the door was made, and then as each swing or pose leaves it.
void Door::FitObstacle() {
  std::vector<Ref<Collider>> leaf;
  for (const CollidersElement& set : colliders) std::ranges::copy(set.doorColliders, std::back_inserter(leaf));
  if (leaf.empty()) leaf = GetObject().GetAllInTree<Collider>();
  const Mat4 toDoor = glm::inverse(GetObject().WorldMatrix());
  Bounds shut;
  for (const Ref<Collider>& collider : leaf) {
    if (collider->IsTrigger()) continue;
    const Ref<BoxCollider> box = collider.As<BoxCollider>();
    // A box is measured by its own corners, because world bounds grow with the angle: a leaf of 1
    // by 0.1 m at 45 degrees would count as 0.78 by 0.78.
    shut.Add(box ? Bounds::Around(box->Center(), box->Size()).Transformed(toDoor * box->GetObject().WorldMatrix())
                 : collider->WorldBounds().Transformed(toDoor));
  }
  constexpr float kCloseEnough = 0.01f;
  const auto same = [](Vec3 a, Vec3 b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec3(kCloseEnough))); };
  // Differences under a centimetre are ignored, so the obstacle is not set again each time the
  // door shuts.
  if (shut.Empty() || (same(shut.min, fitted.min) && same(shut.max, fitted.max))) return;
  fitted = shut;
  // Adds 0.7 m in all, so a leaf 0.1 m thick blocks a depth of 0.8 m.
  obstacle->SetBox(shut.Center(), shut.Size() + Vec3(0, 0, 2 * kArmsLength));
}

// Enemies find the way through a doorway only once its door stands open.
void Door::Block() {
  // A closing door still has `isOpened` set, and `inProcess` is what makes it block from the first
  // moment. An opening one blocks until it rests.
  if (obstacle && Running()) obstacle->SetEnabled(!isOpened || inProcess);
}

void Door::Init(bool opened, bool isDoorVariant, int variantId, bool barricaded) {
  if (!GetObject().Active() || (isDoorVariant && !ShowVariant(variantId, barricaded))) return;
  poseCor.Stop();
  poseCor = StartRoutine(PoseCor(opened));
}

bool Door::ShowVariant(int variantId, bool barricaded) {
  if (variantId < 0 || variantId >= std::ssize(doors)) {
    Log::Error("Not valid door variant id");
    return false;
  }
  const DoorElement& variant = doors[variantId];
  variant.rootObj->SetActive(true);
  for (const Ref<Collider>& collider : colliders.at(variant.collidersElementId).doorColliders)
    collider->SetEnabled(true);
  for (const Ref<Object>& barricade : variant.barricades) barricade->SetActive(barricaded);
  return true;
}

Routine Door::PoseCor(bool opened) {
  anim->SetEnabled(true);
  // A trigger left over from an earlier swing would move the door out of the pose set below.
  anim->ResetTrigger("Close");
  anim->ResetTrigger("Open");
  // Starts the clip at its end, so the door stands in its pose at once.
  anim->Play(opened ? "CloseToOpen" : "OpenToClose", 0, 1.f);
  co_await ComeToRest(opened);
  Block();
}

void Door::Interact(bool val) {
  if (inProcess) return;
  // A pose still waiting would write its own, older state to `isOpened` and switch the animator
  // off during the swing.
  poseCor.Stop();
  StartRoutine(MoveCor(val));
}

Routine Door::MoveCor(bool val) {
  inProcess = true;
  Block();
  anim->SetEnabled(true);
  anim->SetTrigger(val ? "Open" : "Close");
  co_await ComeToRest(val);
  inProcess = false;
  Block();
}

Routine Door::ComeToRest(bool opened) {
  // Gives the animator time to enter the new clip. The finished one before it already reads 1 or
  // more and would end the wait at once.
  co_await Seconds(kStep);
  while (anim->CurrentState().normalizedTime < 1) co_await NextFrame();
  isOpened = opened;
  anim->SetEnabled(false);
  if (!opened && obstacle) FitObstacle();
}

void Door::AutoClose() {
  if (!locked) StartLastingRoutine(AutoCloseCor());
}

Routine Door::AutoCloseCor() {
  co_await Seconds(autoCloseTime);
  while (inProcess) co_await NextFrame();
  // Several calls can be waiting at once. The first locks the door, and the others find it locked
  // and leave without a second sound.
  if (std::exchange(locked, true)) co_return;
  OffscreenSoundController::_instance->RpcPlayDoorlock(Position(), DoorSound::kLocking);
  if (isOpened) DoorsManager::_instance->ServerCloseDoor(doorId);
}

void DoorReferrer::Describe(Type<DoorReferrer>& type) { type.Field("referrerToDoor", &DoorReferrer::referrerToDoor); }

Ref<Door> DoorReferrer::DoorOf(const Object& hit) {
  // The door's own object comes first, and a part with a referrer leads to its door. Anything else
  // gives null.
  if (const Ref<Door> door = hit.Get<Door>()) return door;
  const Ref<DoorReferrer> referrer = hit.Get<DoorReferrer>();
  return referrer ? referrer->referrerToDoor : nullptr;
}

}  // namespace df
