#pragma once

#include <string>
#include <vector>

#include "game/records/item_base.h"
#include "platform/scene/component.h"

namespace df {

class Animator;
class Collider;
class NavObstacle;

/// One leaf of a door: its pose, its look and its lock. It decides nothing; `DoorsManager` tells every copy what to do.
/// Leaves that move together share an id.
class Door final : public Component {
 public:
  static void Describe(Type<Door>& type);

  /// The id of a door that hangs at this point of the world, which is the same on every peer.
  static int IdAt(Vec3 place);

  /// Takes a pose, and a look if `isDoorVariant`, at once.
  void Init(bool opened, bool isDoorVariant, int variantId, bool barricaded);

  /// Swings open or shut, unless it is moving.
  void Interact(bool val);

  /// On the server: an unlocked door locks itself and shuts after `autoCloseTime`.
  void AutoClose();

  int doorId = -1;  ///< when data gives none, it comes from where the door's parent stands
  bool inProcess = false;
  bool isOpened = false;  ///< keeps the old pose until a swing has ended
  bool randomDoor = false;
  int doorVariantId = -1;
  bool isBarricaded = false;
  bool canBeLocked = false;
  bool locked = false;  ///< known only to the server
  ItemBase::KeyType lockedKeyType = ItemBase::KeyType::lockpick;
  ItemBase::CardType cardType = ItemBase::CardType::none;

 private:
  struct CollidersElement {
    static void Describe(Type<CollidersElement>& type);

    std::string name;
    std::vector<Ref<Collider>> doorColliders;
  };

  struct DoorElement {
    static void Describe(Type<DoorElement>& type);

    Ref<Object> rootObj;
    int collidersElementId = 0;
    std::vector<Ref<Object>> barricades;
  };

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  Routine StartCor();
  Routine RegisterCor();
  void DrawLook();
  void HangObstacle();
  void FitObstacle();
  void Block();
  bool ShowVariant(int variantId, bool barricaded);
  Routine PoseCor(bool opened);
  Routine MoveCor(bool val);
  Routine ComeToRest(bool opened);
  Routine AutoCloseCor();

  std::vector<CollidersElement> colliders;
  std::vector<DoorElement> doors;
  bool needSpecificDoor = false;
  int specificDoorId = -1;
  Ref<Animator> anim;
  Ref<NavObstacle> obstacle;  // on the server, over the leaf as it stands shut
  Bounds fitted;              // in the door's space
  float autoCloseTime = 10;
  bool inited = false;
  RoutineHandle poseCor;
};

/// Makes a ray that hits this object's collider count as a hit on a door.
class DoorReferrer final : public Component {
 public:
  static void Describe(Type<DoorReferrer>& type);

  /// The door that a hit on this object stands for, if any.
  static Ref<Door> DoorOf(const Object& hit);

  Ref<Door> referrerToDoor;
};

}  // namespace df
