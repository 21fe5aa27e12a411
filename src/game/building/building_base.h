#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/records/player_item.h"
#include "platform/core/routine.h"
#include "platform/net/network_component.h"
#include "platform/net/remote_call.h"
#include "platform/net/replicated.h"
#include "platform/net/replicated_list.h"

namespace df {

class Collider;
class Connection;
class ParticleSystem;
class PlayerControlClient;
struct ConstructionBase;
struct ItemBase;

/// What every placed building shares: health, the built flag, four replicated lists that hold all of the type's own
/// state (its save layout), one timed action at a time, the action menu, and taking back, damage, destruction,
/// despawn and saving. The server decides every change; clients show the lists and send commands.
///
/// A type appends its default slots in a fixed order in `SpecificInit` and from then on reads and overwrites them by
/// index: a slot's index and type are part of the save files.
class BuildingBase : public NetworkComponent {
  using Self = BuildingBase;

 public:
  /// One button of the action menu.
  struct BuildingAction {
    BuildingAction(std::string name, std::function<void(int)> action, float time, const ItemBase* item, int count,
                   bool intAction = false);
    BuildingAction(std::string name, std::function<void(int, int)> actionInt, float time, const ItemBase* item,
                   int count, bool intAction = true);

    std::string name;  ///< already translated
    bool intAction = false;
    std::function<void(int)> action;          ///< with the acting player's object id
    std::function<void(int, int)> actionInt;  ///< with that id and a count
    float time = 0;                           ///< seconds of progress shown while it runs
    const ItemBase* item = nullptr;           ///< needed or consumed
    int count = 0;                            ///< how many of `item`; for a count entry the most that can be put in
  };

  static void Describe(Type<BuildingBase>& type);

  // On the server, from the registry and the types.

  /// A new building: everything reset, `startHealth`, then the type's default slots.
  void Init();
  /// A saved building. `SpecificInit` does not run.
  void BaseLoad(int health, bool builded, const std::vector<int>& ints, const std::vector<bool>& bools,
                const std::vector<Vec3>& vectors, const std::vector<std::string>& strings,
                const std::optional<PlayerItems>& items);
  void InitedBuild();
  void Build();
  void FirstSave() { Resave(); }
  /// Hands the state to the registry; a building it no longer holds is ignored there.
  void Resave();
  /// A weapon's hit: with the chance `damageChance`, `DamageMain`.
  void DamageChance(int amount);
  void DamageMain(int amount);
  /// Out of the registry and the world. Afterwards the building ignores commands, triggers and damage.
  void MyDestroy();
  void RemoveBuilding();
  void RemoveFromDespawn();
  void UpdateDespawnTimer();

  bool Builded() const { return builded; }
  void SetBuilded(bool value) { builded = value; }
  bool IsDestroyed() const { return destroyed; }
  bool IsBusy() const { return corRun; }

  std::vector<int> IntSaves() const { return intSaves.Items(); }
  std::vector<bool> BoolSaves() const { return boolSaves.Items(); }
  std::vector<Vec3> Vector3Saves() const { return vector3Saves.Items(); }
  std::vector<std::string> StringSaves() const { return stringSaves.Items(); }

  /// The entries that fit the current state; a client reads it from the replicated lists.
  virtual std::vector<BuildingAction> GetActions() = 0;

  std::uint32_t buildingId = 0;
  const ConstructionBase* construction = nullptr;
  int maxHealth = 100;
  int startHealth = 100;
  bool canBeTaken = false;
  const ItemBase* itemBase = nullptr;  ///< given back when taken; its damage values also serve traps
  bool takeBlock = false;
  bool canPlaceOver = false;
  int damageChance = 33;  ///< percent
  bool needDespawn = false;
  int despawnTimeHours = 24;
  int despawnTimeMinutes = 0;
  bool canBeDestroyed = true;

  ObserversCall<> RpcPlayBuildSound{this, &Self::OnRpcPlayBuildSound};
  ObserversCall<> RpcPlayPutSound{this, &Self::OnRpcPlayPutSound};
  Command<int> CmdTake{this, &Self::OnCmdTake, Sender::anyone};
  ObserversCall<> RpcMyDestroy{this, &Self::OnRpcMyDestroy};
  Command<> CmdStopAction{this, &Self::OnCmdStopAction, Sender::anyone};

  Replicated<int> health{this, 0};
  Replicated<bool> builded{this, false};
  Replicated<bool> needInitBuildSound{this, false};
  ReplicatedList<int> intSaves{this, &Self::IntsChanged};
  ReplicatedList<bool> boolSaves{this, &Self::BoolsChanged};
  ReplicatedList<Vec3> vector3Saves{this, &Self::Vector3Changed};
  ReplicatedList<std::string> stringSaves{this, &Self::StringsChanged};
  Replicated<bool> corRun{this, false, &Self::CorRunChanged};
  Replicated<bool> needDestroyFX{this, false};

 protected:
  // The nine hooks of a type. The change hooks run on the server and on every client, so twice on a host.
  virtual void OnIntsUpdated(ListOperation op, int index, int oldValue, int newValue, bool asServer) = 0;
  virtual void OnBoolsUpdated(ListOperation op, int index, bool oldValue, bool newValue, bool asServer) = 0;
  virtual void OnVector3Updated(ListOperation op, int index, Vec3 oldValue, Vec3 newValue, bool asServer) = 0;
  virtual void OnStringUpdated(ListOperation op, int index, const std::string& oldValue, const std::string& newValue,
                               bool asServer) = 0;
  virtual void SpecificInit() = 0;
  /// Adds a new building's slots to the four lists. A save that holds fewer, from before a type had them or cut
  /// short, keeps these values for the rest.
  virtual void InitSaves() {}
  virtual void SpecificStart() = 0;
  virtual void SpecificLoad() = 0;
  virtual void OnDestroySpecific() = 0;
  /// On the server, as `MyDestroy` begins: what could still act on its own (a zone, a trigger) stops here.
  virtual void OnMyDestroy() {}

  /// An int or flag slot of the save layout, or `fallback` and false for a slot that an old or damaged record lacks.
  int Int(int slot, int fallback = 0) const { return slot < intSaves.Count() ? intSaves[slot] : fallback; }
  bool Flag(int slot) const { return slot < boolSaves.Count() && boolSaves[slot]; }
  void AddInt(int slot, int step) { intSaves.Set(slot, Int(slot) + step); }

  /// `CmdTake`, after its checks. Types with parts inside take them out instead.
  virtual void TakeBack(PlayerControlClient& player);

  // The command pattern, for the types' timed commands.

  /// The player registered for that connection, if `netId` names its object; null otherwise or once destroyed.
  Ref<PlayerControlClient> ActingPlayer(int connId, int netId) const;
  Ref<PlayerControlClient> ActingPlayer(const Connection& sender, int netId) const;
  /// False, doing nothing, while busy or destroyed. Otherwise marks the building busy and runs the action.
  bool StartAction(Routine action);
  /// The end of an action, whether it did its work or not.
  void EndAction() { corRun = false; }
  /// The first step of most actions: the hands emptied, the weapon shown on the body.
  static void ClearHands(PlayerControlClient& player);
  /// The acting player's counts for the menu, and the sound of a finished stage or of parts put in.
  void Finish(PlayerControlClient& player, bool stageDone);
  /// The same with no sound.
  void Finish(PlayerControlClient& player);

  /// The frame of a timed command: the acting player's hands emptied, `seconds` of waiting, then `act` with the
  /// player as he is then; a player gone at either point ends the action there. The action has ended once `act`
  /// returns, whether it did its work or not; `act` ends it itself where what follows must see it at rest (`Finish`).
  Routine TimedAction(int connId, int netId, float seconds, std::function<void(PlayerControlClient&)> act);
  /// The frame of putting parts in: the hands stay as they are, and `act` runs a frame later.
  Routine PutAction(int connId, int netId, std::function<void(PlayerControlClient&)> act);
  /// The end of a put, once the slots are changed: the state saved, `count` of `item` used up, the put sound.
  void PutIn(PlayerControlClient& player, const ItemBase& item, int count);
  /// The end of a step done with a tool, once the slots are changed: the state saved, the tool worn, the counts.
  void WearTool(PlayerControlClient& player, const ItemBase& tool, int wear);

  /// A menu entry's action: the command, sent while the building is still there.
  template <class T>
  std::function<void(int)> Send(Command<int> T::*command) {
    return [self = Ref<T>(static_cast<T*>(this)), command](int netId) {
      if (self) (self.Get()->*command)(netId);
    };
  }
  /// The menu entries of one group: one per tool kind, in list order.
  static void AddToolEntries(std::vector<BuildingAction>& into, const std::string& label,
                             const std::vector<const ItemBase*>& kinds, float time,
                             const std::function<void(int)>& send);

  /// Hands the player `count` of `item`, where there is any, as taking back gives them.
  static void GiveBack(PlayerControlClient& player, const ItemBase* item, int count);
  /// The first kind of the list of which the player holds one, or null.
  static const ItemBase* FirstHeld(const PlayerControlClient& player, const std::vector<const ItemBase*>& kinds);

  /// Only the server detects: on a client the type's triggers go, with their relays.
  static void DropTriggers(std::vector<Ref<Collider>>& triggers);
  static void EnableAll(const std::vector<Ref<Collider>>& triggers, bool on);

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnStartNetwork() override;
  void OnStartClient() override;
  void OnDestroy() override;

 private:
  void ResetState();
  void RestoreStorage(const std::optional<PlayerItems>& items);

  void IntsChanged(ListOperation op, int index, const int& before, const int& after, bool asServer);
  void BoolsChanged(ListOperation op, int index, const bool& before, const bool& after, bool asServer);
  void Vector3Changed(ListOperation op, int index, const Vec3& before, const Vec3& after, bool asServer);
  void StringsChanged(ListOperation op, int index, const std::string& before, const std::string& after, bool asServer);
  void CorRunChanged(bool before, bool after, bool asServer);

  void OnRpcPlayBuildSound();
  void OnRpcPlayPutSound();
  void OnCmdTake(Connection& sender, int netId);
  void OnRpcMyDestroy();
  void OnCmdStopAction();

  std::vector<Ref<ParticleSystem>> destroyPS;
  RoutineHandle cor;
  bool destroyed = false;
  bool hooked = false;
};

}  // namespace df
