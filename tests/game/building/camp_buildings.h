#pragma once

#include <string>

#include "game/building/building_base.h"
#include "game/building/construct_manager.h"
#include "game/building/player_craft.h"
#include "game/inventory/player_inventory.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "gamebed/belongings.h"
#include "platform/net/network_object.h"
#include "support/game_test.h"

namespace df {

/// The camp's buildings, placed from the real catalogue as the build button places them, and reached on any peer.
class CampTest : public GameTest {
 protected:
  /// Awake, with room for what building takes.
  BedPlayer Equipped(const std::string& name) {
    BedPlayer player = JoinAwake(name);
    Give(player, "hiking_pack");  // into the hands, so that the next is worn
    Give(player, "army_pack");
    return player;
  }

  static const ConstructionBase& Construction(const std::string& name) {
    return DataAsset::Load<ConstructionBase>("constructions/" + name);
  }

  /// The player builds it at `at`, over a surface of that tag, handed its material first unless it is `carried`.
  template <class T>
  Ref<T> Build(const BedPlayer& player, const std::string& name, Vec3 at = {3, 0, 0}, const std::string& tag = "Wood",
               bool carried = false) {
    const auto [kind, count, category] = server->Do([&] {
      const ConstructionBase& construction = Construction(name);
      const ConstructionBase::ConstrMaterials& paid = construction.materials.at(0);
      return std::tuple(NameOfKind(*paid.material), paid.count, construction.ID);
    });
    if (!carried) Give(player, kind, count);
    const std::uint32_t id = server->Do([] { return ConstructManager::Instance->buildIterator; });
    const int material = server->Do([&kind = kind] { return KindNamed(kind)->itemID; });
    player.Own<PlayerCraft>([&, count = count, category = category](PlayerCraft& craft) {
      craft.CmdSpawnMarkupBuilding(material, count, category, at, Quat(), {}, {}, tag);
    });
    bed.Run(0.3);
    return server->Do([&]() -> Ref<T> {
      const Ref<BuildingBase> building = ConstructManager::Instance->FindBuilding(id);
      return building ? building->Get<T>() : nullptr;
    });
  }

  /// The building with that one's object id, as the peer has it.
  template <class T>
  Ref<T> On(BedPeer& peer, const Ref<T>& building) const {
    const int objectId = server->Do([&] { return building ? building->ObjectId() : -1; });
    return peer.Do([&]() -> Ref<T> {
      const Ref<NetworkObject> copy = NetworkObject::Find(objectId);
      return copy ? copy->Get<T>() : nullptr;
    });
  }

  /// Sends from the player's own client, as a button of the action panel does, and waits.
  template <class T, class Send>
  void Press(const BedPlayer& player, const Ref<T>& building, Send&& send, double seconds = 0.3) {
    const Ref<T> own = On(player.peer, building);
    ASSERT_TRUE(own);
    const int netId = player.peer.Do([&] { return player.OnClient()->ObjectId(); });
    player.peer.Do([&] { send(*own, netId); });
    bed.Run(seconds);
  }

  /// Whatever the building holds, read on that peer.
  template <class T, class Reader>
  auto Read(BedPeer& peer, const Ref<T>& building, Reader&& read) const {
    const Ref<T> copy = On(peer, building);
    return peer.Do([&] { return read(*copy); });
  }

  /// How many of a kind the player carries, by the server's records.
  int Carried(const BedPlayer& player, const std::string& kind) const {
    const int id = server->Do([&] { return KindNamed(kind)->itemID; });
    int count = 0;
    for (const PlayerItemPtr& record : ServerRecords(player)) {
      if (record->itemID == id) count += record->curStuck;
    }
    return count;
  }

  /// Stops the server at once and starts it again on the same saves.
  void Restart() {
    game.Quit(*server);
    server = &game.Serve(bed.AddPeer("server"));
  }
};

}  // namespace df
