#include <chrono>
#include <deque>
#include <set>
#include <thread>

#include "game/building/building_base.h"
#include "game/building/construct_manager.h"
#include "game/combat/throwables/item.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/places.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_stats.h"
#include "game/records/building_save.h"
#include "game/records/construction_base.h"
#include "game/records/craft_base.h"
#include "game/records/create_player_message.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "gamebed/belongings.h"
#include "gamebed/game_bed.h"
#include "platform/navigation/navigation.h"
#include "platform/net/network.h"
#include "platform/net/network_transform.h"
#include "platform/net/replicator.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "rig/hostile/hostile.h"

namespace df::hostile {
namespace {

using protocol::Message;
using Clock = std::chrono::steady_clock;

constexpr int kIntruders = 6;

/// Below the server's allowance of 4000 a second, so that what is sent is also read; a flood now and then goes over.
constexpr int kMostMessagesPerFrame = 16;
constexpr int kFloodMessages = 600;
constexpr std::size_t kLargestMessage = protocol::kMaxClientPacket - 64;

constexpr int kFramesBetweenPings = 30;

/// The link carries real bytes in real time, so frames are held to it, and silence is judged by it.
constexpr Clock::duration kFrameTime = std::chrono::microseconds(16'667);
constexpr Clock::duration kLongestSilence = std::chrono::seconds(10);
constexpr int kFramesOfSilence = 600;
constexpr int kFramesBetweenHonestSteps = 4;
constexpr int kFramesBetweenCensuses = 120;
constexpr double kSlowestFrameSeconds = 5;

/// A dedicated server takes in what comes while it waits between frames. The bed steps it without a wait, so it waits
/// this long before each frame, and takes in what the intruders sent since its last.
constexpr Clock::duration kServerWait = std::chrono::microseconds(500);

const Vec3 kCrateAt{0, 0, 0};
const Vec3 kHonestAt{2, 0, 0};

/// What everyone starts with, less what goes into a recipe: so nothing can be crafted, and no kind can grow. The
/// builders' tools that are no ingredient are among them.
constexpr std::array<std::pair<const char*, int>, 19> kGifts{{{"knife", 1},
                                                              {"rifle", 1},
                                                              {"pistol", 1},
                                                              {"school_bag", 1},
                                                              {"jeans", 1},
                                                              {"helmet", 1},
                                                              {"laser", 1},
                                                              {"flashlight", 1},
                                                              {"ammo_9mm", 40},
                                                              {"ammo_rifle", 50},
                                                              {"box_9mm", 90},
                                                              {"apple", 4},
                                                              {"chocolate", 2},
                                                              {"rag", 15},
                                                              {"grenade", 2},
                                                              {"plank", 3},
                                                              {"spade", 1},
                                                              {"marker_stakes", 2},
                                                              {"crowbar", 1}}};

/// Of every construction some stand round the crate, half finished and half begun, loaded as a restarted server loads
/// its saves. Taken back and broken, they go one by one.
constexpr int kBuildingsOfAKind = 6;
constexpr float kBuildingsRing = 8;

/// Every item that exists, by kind; an item met twice has been doubled.
struct Census {
  void Add(const ItemInfoPtr& item) {
    if (!item) return;
    const ItemBase& kind = *item->itemBase;
    if (!seen.insert(item.get()).second) doubled.push_back(NameOfKind(kind));
    totals[NameOfKind(kind)] += kind.isBox ? 1 : item->curStuck;
    if ((kind.isBox || kind.IsGun()) && kind.cartridges) {
      totals[NameOfKind(*kind.cartridges)] += std::max(0, kind.isBox ? item->curStuck : item->curAmmo);
    }
    for (const Mount& mount : kMounts) Add((*item).*mount.item);
    for (const ItemInfo::Entry& entry : item->GetAllItemsShifted()) Add(entry->itemInfo);
  }

  /// A building that can be taken back holds its item.
  void Add(const BuildingBase& building) {
    if (!building.IsDestroyed() && building.canBeTaken && building.itemBase) ++totals[NameOfKind(*building.itemBase)];
  }

  std::set<const ItemInfo*> seen;
  std::map<std::string, int> totals;
  std::vector<std::string> doubled;
  int lying = 0;  // items in the world
};

/// A client that speaks the protocol by hand and sends whatever it likes.
struct Intruder {
  std::unique_ptr<Socket> socket;
  int link = -1;
  int clientId = -1;
  int objectId = -1;
  bool woken = false;
  WireWriter reliable;
  int framesSincePong = 0;
  Clock::time_point lastPong = Clock::now();
};

/// A networked component's call as the server has it now.
struct Target {
  int objectId;
  std::uint32_t component;
  const RemoteCall* call;
  std::string name;
  bool building;
};

std::vector<Ref<NetworkComponent>> ComponentsOf(NetworkObject& object) {
  std::vector<Ref<NetworkComponent>> found;
  for (const Ref<NetworkComponent>& component : object.GetObject().GetAllInTree<NetworkComponent>()) {
    if (component->GetNetworkObject().Get() == &object) found.push_back(component);
  }
  return found;
}

std::string NameOf(const Component& component) {
  const ComponentType* type = ComponentType::Of(component);
  return type ? std::string(type->name) : "?";
}

class GameRound {
 public:
  GameRound(int messages, std::uint64_t seed) : budget(messages), source(seed), bed(seed) {}

  Findings Run() {
    SetUp();
    const Census before = Count();
    findings.counts["kinds"] = before.totals.size();
    const auto started = Clock::now();
    attacking = true;
    lastTick = paced = Clock::now();
    for (Intruder& intruder : intruders) intruder.lastPong = paced;
    int frame = 0;
    while (sent < budget && findings.faultCount == 0) {
      ++frame % kFramesBetweenHonestSteps == 0 ? HonestStep() : bed.Step();
      if (frame % 6000 == 0) fmt::print(stderr, "{} messages\n", sent);
      if (frame % kFramesBetweenCensuses == 0) Compare(before, Count());
      CheckAnswers();
      CheckHonest();
    }
    bed.Run(1);
    Compare(before, Count());
    CheckHonest();
    for (const BedPeer* peer : {&server, &honestPeer}) {
      int errors = 0;
      for (const LogEntry& entry : peer->Logged()) {
        errors += entry.IsFailure();
        if (entry.level == LogLevel::exception) findings.Fault(peer->Name() + " failed: " + entry.text);
      }
      findings.counts[peer->Name() + "_errors"] = errors;
      if (errors > sent / 10)
        findings.Fault(fmt::format("{} logged {} errors for {} messages", peer->Name(), errors, sent));
      for (const LogEntry& entry : peer->Logged()) {
        if (entry.IsFailure() && peer == &honestPeer) findings.counts["Honest_error"].Push(entry.text);
      }
    }

    Json& counts = findings.counts;
    counts["messages"] = sent;
    counts["calls"] = calls;
    counts["building_calls"] = buildingCalls;
    counts["buildings_standing"] = server.Do([] { return Scenes::FindComponents<BuildingBase>().size(); });
    counts["commands_known"] = known.size();
    counts["commands_sent"] = sentCommands.size();
    counts["poses"] = poses;
    counts["garbage_packets"] = garbage;
    counts["honest_steps"] = honestSteps;
    counts["honest_changes"] = honestChanges;
    counts["honest_drops"] = honestDrops;
    counts["honest_drops_served"] = honestDropsServed;
    counts["honest_misses"] = honestMisses;
    counts["pongs"] = pongs;
    counts["most_items_lying"] = mostLying;
    counts["silent_intruders"] = mostSilent;
    counts["slowest_frame_s"] = std::round(slowest * 1000) / 1000;
    counts["seconds"] = std::round(std::chrono::duration<double>(Clock::now() - started).count());
    counts["commands_unsent"] = Json::Array{};
    std::vector<std::string> unsent;
    std::ranges::set_difference(known, sentCommands, std::back_inserter(unsent));
    for (const std::string& name : unsent) counts["commands_unsent"].Push(name);
    // Most steps change his things only now and then: a pickup misses when someone stands in the way, and using or
    // taking in hands what he holds often changes no record. A drop of what he holds always does, once served.
    if (honestDropsServed == 0) findings.Fault("the honest player's drops were never served");
    for (auto& intruder : intruders) intruder.socket.reset();
    return std::move(findings);
  }

 private:
  void SetUp() {
    game.settings.server = {.name = "Hostile", .listen = "127.0.0.1", .port = 0, .maxPlayers = 16};
    server.Do([] { Network::Settings().transport = MakeUdpTransport(); });
    game.Serve(server);
    port = server.Do([] { return Network::Settings().port; });
    server.Do([this] {
      storage = Template("storage/supply_crate").Instantiate(kCrateAt, {}).Get<AnyStorage>();
      LearnCommands();
      FrameLoop::On(Phase::input).Add(&listener, [] { FrameLoop::Waiting()(Clock::now() + kServerWait); });
    });
    StandBuildings();

    honestPeer.Do([this] {
      Network::Settings().transport = MakeUdpTransport();
      Network::Settings().address = "127.0.0.1";
      Network::Settings().port = port;
    });
    honest.emplace(game.Join(honestPeer));
    honest->WakeUp();
    honest->Place(kHonestAt);
    honest->LookAt(kCrateAt + kUp * 0.3f);
    Stock(*honest->OnServer()->Get<PlayerInventory>().Get());

    for (int i = 0; i < kIntruders; ++i) {
      Intruder& intruder = intruders.emplace_back();
      intruder.socket = MakeUdpTransport()->Connect("127.0.0.1", port);
      intruder.reliable.Block(protocol::Make(Message::hello, protocol::Fingerprint()));
    }
    intruderPeer.Do([this] { FrameLoop::On(Phase::update).Add(&listener, [this] { TickIntruders(); }); });
    const bool joined = bed.RunUntil(
        [this] { return std::ranges::all_of(intruders, [](const Intruder& each) { return each.woken; }); }, 30);
    if (!joined) throw std::runtime_error("The intruders could not join");
    bed.Run(1);
  }

  void StandBuildings() {
    // after the saves' own load, which a fresh world makes with empty tables
    const bool loaded = bed.RunUntil(
        [this] {
          return server.Do(
              [] { return *ConstructManager::Instance && !(*ConstructManager::Instance)->buildings.empty(); });
        },
        30);
    if (!loaded) throw std::runtime_error("The server loaded no buildings");
    server.Do([] {
      ConstructManager& manager = **ConstructManager::Instance;
      std::vector<BuildingTable> tables(manager.constructions.size());
      const int count = static_cast<int>(manager.constructions.size()) * kBuildingsOfAKind;
      for (int i = 0; i < count; ++i) {
        const ConstructionBase& construction = *manager.constructions[i / kBuildingsOfAKind];
        const Ref<BuildingBase> prototype = construction.gamePrefab.Prototype().GetInTree<BuildingBase>();
        const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
        const Vec3 at = kCrateAt + Vec3(std::cos(angle), 0, std::sin(angle)) * (kBuildingsRing + (i % 3) * 2.f);
        tables[construction.ID][i] = {.pos = Navigation::SamplePosition(at, 5).value_or(at),
                                      .rot = FromEuler({0, static_cast<float>(i * 37 % 360), 0}),
                                      .health = prototype ? prototype->maxHealth : 100,
                                      .builded = i % 2 == 0};
      }
      manager.LoadAllBuildings(tables);
    });
    bed.Run(1);
  }

  /// Every command that a networked template's components have, by component and number.
  void LearnCommands() {
    for (const std::string& name : Template::Available()) {
      const Object& prototype = Template(name).Prototype();
      if (!prototype.Get<NetworkObject>()) continue;
      for (const Ref<NetworkComponent>& component : prototype.GetAllInTree<NetworkComponent>()) {
        for (const RemoteCall* call : component->RemoteCalls()) {
          if (call->CallKind() == RemoteCall::Kind::command) known.insert(Key(*component, *call));
        }
      }
    }
    const std::set<const ItemBase*> ingredients = [] {
      std::set<const ItemBase*> all;
      for (const CraftBase* craft : ItemsDatabase::_instance->gameCrafts) {
        for (const CraftBase::CraftItems& recipe : craft->itemsToCraft) {
          for (const auto& ingredient : recipe.Ingredients()) all.insert(ingredient.item);
        }
      }
      return all;
    }();
    for (const auto& [kind, count] : kGifts) {
      if (!ingredients.contains(KindNamed(kind))) gifts.emplace_back(kind, count);
    }
    if (gifts.size() < 4) throw std::runtime_error("Too few gifts are no ingredient of any recipe");
  }

  static std::string Key(const NetworkComponent& component, const RemoteCall& call) {
    return fmt::format("{}.{}", NameOf(component), call.Number());
  }

  void Stock(PlayerInventory& inventory) const {
    for (const auto& [kind, count] : gifts) inventory.AddCraftedItem(MakeItem(KindNamed(kind), count));
  }

  Census Count() {
    return server.Do([] {
      Census census;
      for (const Ref<NetworkObject>& object : Replicator::Current().Objects()) {
        if (const Ref<PlayerInventory> inventory = object ? object->GetObject().Get<PlayerInventory>() : nullptr) {
          for (const ItemInfoPtr& item : inventory->GetPlayerItemsInfo()) census.Add(item);
        }
      }
      for (const Ref<AnyStorage>& each : Scenes::FindComponents<AnyStorage>()) {
        if (!each->storage) continue;
        for (const ItemInfo::Entry& entry : each->storage->GetAllItemsShifted()) census.Add(entry->itemInfo);
      }
      for (const Ref<Item>& item : Scenes::FindComponents<Item>()) {
        census.Add(item->itemInfo);
        ++census.lying;
      }
      for (const Ref<BuildingBase>& building : Scenes::FindComponents<BuildingBase>()) census.Add(*building);
      census.totals.erase("poop");  // what is eaten comes out again
      return census;
    });
  }

  void Compare(const Census& before, const Census& now) {
    mostLying = std::max(mostLying, now.lying);
    for (const std::string& kind : now.doubled) findings.Fault("an item of " + kind + " is in two places");
    for (const auto& [kind, count] : now.totals) {
      const auto old = before.totals.find(kind);
      const int was = old == before.totals.end() ? 0 : old->second;
      if (count > was) findings.Fault(fmt::format("there are {} of {} where there were {}", count, kind, was));
    }
  }

  /// An intruder may spoil its own link, so the server is judged hung only when it answers none of them.
  void CheckAnswers() {
    int silent = 0;
    for (const Intruder& intruder : intruders) {
      if (intruder.link < 0) findings.Fault("the server dropped an intruder without a word");
      silent += intruder.framesSincePong > kFramesOfSilence && Clock::now() - intruder.lastPong > kLongestSilence;
    }
    mostSilent = std::max(mostSilent, silent);
    if (silent == std::ssize(intruders)) findings.Fault("the server stopped answering pings");
    if (slowest > kSlowestFrameSeconds) findings.Fault(fmt::format("a frame took {:.1f} s", slowest));
  }

  void CheckHonest() {
    const bool connected = honestPeer.Do([] { return Network::Client().State() == ConnectionState::started; });
    if (!connected || !honest->OnClient() || !honest->OnServer()) findings.Fault("the honest player was dropped");
  }

  // The honest player: moves, picks up, drops, uses his things and chats, as the game's own client does.

  /// Others may shoot him, so he is made hard to kill; a step that finds him in another state is skipped.
  void HonestStep() {
    ++honestSteps;
    honest->Served<PlayerControlClient>([](PlayerControlClient& player) { player.PS->health = 10'000; });
    try {
      TryHonestStep();
    } catch (const std::runtime_error& error) {
      ++honestMisses;
      if (honestMisses < 5) fmt::print(stderr, "The honest player could not: {}\n", error.what());
    }
  }

  void TryHonestStep() {
    const std::vector<std::string> before = Listing(ServerRecords(*honest));
    const PlayerItems records = before.empty() ? PlayerItems() : ServerRecords(*honest);
    const PlayerItemPtr any = records.empty() ? nullptr : records[source.Roll(static_cast<int>(records.size()))];
    PlayerItemPtr dropped;
    // The first step drops something, so that every round has a step that must change his records.
    const int roll = source.Roll(8);
    switch (honestSteps == 1 ? 2 : roll) {
      case 0: honest->Place(kHonestAt + Vec3(source.random.Float(-1, 1), 0, source.random.Float(-1, 1))); break;
      case 1: honest->Say(fmt::format("still here {}", honestSteps)); break;
      case 2:
        honest->Own<PlayerInventory>([&](PlayerInventory& inventory) { inventory.CmdDropItem(any); });
        dropped = any;
        break;
      case 3: honest->Own<PlayerInventory>([&](PlayerInventory& inventory) { inventory.CmdUse(any); }); break;
      case 4:
        honest->Own<PlayerInventory>([&](PlayerInventory& inventory) { inventory.CmdTakeInHands(source.Roll(5)); });
        break;
      default: PickUp();
    }
    honest->LookAt(kCrateAt + kUp * 0.3f);
    const bool changed = before != Listing(ServerRecords(*honest));
    honestChanges += changed;
    honestDrops += dropped != nullptr;
    honestDropsServed += dropped && changed;
  }

  /// Brings something that lies about before his eyes, and reaches for it.
  void PickUp() {
    const std::vector<Ref<Item>> lying = ItemsInWorld(server);
    if (lying.empty()) return;
    const Ref<Item>& item = lying[source.Roll(static_cast<int>(lying.size()))];
    honest->Served<PlayerControlClient>([&](PlayerControlClient& control) {
      const Vec3 ahead = control.cameraT->Position() + control.cameraT->Forward();
      item->GetObject().SetPose(ahead - item->itemInfo->itemBase->model->whole->bounds.Center(), {});
    });
    honest->Own<PlayerInventory>([](PlayerInventory& inventory) { inventory.InteractRequest(); });
    bed.Run(0.3);
  }

  // The intruders.

  void TickIntruders() {
    if (attacking) {
      const Clock::time_point now = Clock::now();
      slowest = std::max(slowest, std::chrono::duration<double>(now - lastTick).count());
      std::this_thread::sleep_until(paced = std::max(paced + kFrameTime, now - kFrameTime));
      lastTick = Clock::now();
    }
    const std::vector<Target> targets = server.Do([this] { return Targets(); });
    for (Intruder& intruder : intruders) {
      while (const std::optional<Socket::Notice> notice = intruder.socket->Poll()) {
        intruder.link = notice->kind == Socket::Notice::Kind::disconnected ? -1 : notice->link;
        Receive(intruder, notice->packet);
      }
      if (intruder.link < 0) continue;
      if (++intruder.framesSincePong % kFramesBetweenPings == 0) {
        intruder.reliable.Block(protocol::Make(Message::ping, 0.0, 0.f));
      }
      if (attacking && intruder.woken && sent < budget) Attack(intruder, targets);
      Flush(intruder);
      intruder.socket->Flush();
    }
  }

  /// A reliable packet over the server's bound would stop the link for good, so the bundle goes in parts.
  static void Flush(Intruder& intruder) {
    if (!intruder.reliable.bytes.empty()) {
      intruder.socket->Send(intruder.link, Channel::reliable, std::exchange(intruder.reliable.bytes, {}));
    }
  }

  static void Bundle(Intruder& intruder, Bytes message) {
    message.resize(std::min(message.size(), kLargestMessage));
    if (intruder.reliable.bytes.size() + message.size() > kLargestMessage) Flush(intruder);
    intruder.reliable.Block(message);
  }

  void Receive(Intruder& intruder, ByteView packet) {
    protocol::ForEachMessage(packet, [&](Message kind, WireReader& body) {
      if (kind == Message::pong) {
        intruder.lastPong = Clock::now();
        intruder.framesSincePong = 0;
        ++pongs;
      } else if (kind == Message::welcome) {
        intruder.clientId = body.Read<int>();
        const std::string name = fmt::format("Intruder {}", intruder.clientId);
        intruder.reliable.Block(protocol::Make(Message::broadcast, protocol::BroadcastKey(typeid(CreatePlayerMessage)),
                                               CreatePlayerMessage{.playerName = name, .playerId = name}));
        intruder.reliable.Block(protocol::Make(Message::scenesLoaded));
      } else if (kind == Message::spawn) {
        const int id = body.Read<int>();
        if (body.Read<int>() == intruder.clientId && intruder.objectId < 0) Wake(intruder, id);
      }
    });
  }

  /// Its player gets its things and stands up by the crate.
  void Wake(Intruder& intruder, int objectId) {
    intruder.objectId = objectId;
    server.Do([&] {
      const Ref<NetworkObject> object = Replicator::Current().Find(objectId);
      const Ref<PlayerStats> stats = object ? object->GetObject().Get<PlayerStats>() : nullptr;
      if (!stats) return;
      Stock(*stats->Get<PlayerInventory>());
      const std::vector<Ref<NetworkComponent>> components = ComponentsOf(*object);
      const auto index = std::ranges::find(components, Ref<NetworkComponent>(stats.Get())) - components.begin();
      transformIndex = static_cast<std::uint32_t>(
          std::ranges::find_if(components,
                               [](const auto& each) { return dynamic_cast<NetworkTransform*>(each.Get()); }) -
          components.begin());
      intruder.reliable.Block(
          protocol::Make(Message::call, objectId, static_cast<std::uint32_t>(index), stats->CmdSpawn.Number()));
    });
    intruder.woken = true;
  }

  /// Every call of every networked component that is spawned, with the records that the players hold to start from.
  std::vector<Target> Targets() {
    std::vector<Target> targets;
    records.clear();
    source.known.clear();
    source.known.insert(source.known.end(), gone.begin(), gone.end());
    source.known.push_back(Network::CurrentTick());
    source.known.push_back(Network::CurrentTick() - 1000);
    for (const Ref<NetworkObject>& object : Replicator::Current().Objects()) {
      if (!object) continue;
      source.known.push_back(object->ObjectId());
      if (seenIds.insert(object->ObjectId()).second) alive.push_back(object->ObjectId());
      const std::vector<Ref<NetworkComponent>> components = ComponentsOf(*object);
      for (std::uint32_t index = 0; index < components.size(); ++index) {
        for (const RemoteCall* call : components[index]->RemoteCalls()) {
          targets.push_back({object->ObjectId(), index, call, Key(*components[index], *call),
                             dynamic_cast<const BuildingBase*>(components[index].Get()) != nullptr});
        }
      }
      if (const Ref<PlayerInventory> inventory = object->GetObject().Get<PlayerInventory>()) {
        for (const PlayerItemPtr& record : inventory->allPlayerItems) {
          records.push_back(std::make_shared<PlayerItem>(*record));
          source.known.push_back(record->hash);
          source.known.push_back(record->itemID);
        }
      }
    }
    std::erase_if(alive, [&](int id) {
      if (Replicator::Current().Find(id)) return false;
      gone.push_back(id);
      return true;
    });
    if (gone.size() > 64) gone.erase(gone.begin(), gone.begin() + 32);
    source.bases.clear();
    for (const PlayerItemPtr& record : records) source.bases.emplace_back(&typeid(PlayerItem), record.get());
    return targets;
  }

  void Attack(Intruder& intruder, const std::vector<Target>& targets) {
    const int count = source.OneIn(200) ? kFloodMessages : source.Roll(kMostMessagesPerFrame) + 1;
    for (int i = 0; i < count && sent < budget; ++i, ++sent) {
      const int roll = source.Roll(100);
      if (roll < 70 && !targets.empty()) {
        Bundle(intruder, Call(targets[source.Roll(static_cast<int>(targets.size()))], intruder));
      } else if (roll < 82) {
        ++poses;
        Bytes pose = Pose(intruder);
        if (source.OneIn(5)) pose.resize(source.Roll(static_cast<int>(pose.size())));
        WireWriter packet;
        packet.Block(pose);
        intruder.socket->Send(intruder.link, Channel::unreliable, packet.bytes);
      } else if (roll < 88) {
        WireWriter record;
        source.Begin();
        WriteSample<CreatePlayerMessage>(record, source);
        const std::uint32_t key = source.OneIn(3) ? static_cast<std::uint32_t>(source.Integer())
                                                  : protocol::BroadcastKey(typeid(CreatePlayerMessage));
        Bytes message = protocol::Make(Message::broadcast, key);
        message.insert(message.end(), record.bytes.begin(), record.bytes.end());
        Bundle(intruder, std::move(message));
      } else if (roll < 92) {
        Bytes message{static_cast<std::uint8_t>(source.Roll(256))};
        const Bytes rest = source.Garbage(40);
        message.insert(message.end(), rest.begin(), rest.end());
        Bundle(intruder, std::move(message));
      } else if (roll < 95) {
        intruder.reliable.Block(protocol::Make(Message::ping, source.Real(), static_cast<float>(source.Real())));
      } else {
        ++garbage;
        // The transport sends a large packet in parts that arrive reliably, and the server refuses one that is over
        // its bound: that would leave the link blocked for good, which only harms the sender.
        const Bytes packet = source.Garbage(source.OneIn(20) ? static_cast<int>(kLargestMessage) : 200);
        intruder.socket->Send(intruder.link, source.Chance() ? Channel::reliable : Channel::unreliable, packet);
      }
    }
  }

  /// A call with arguments of its kinds, often on another's object, now and then cut off, overlong or misaddressed.
  Bytes Call(const Target& target, const Intruder& intruder) {
    ++calls;
    buildingCalls += target.building;
    if (target.call->CallKind() == RemoteCall::Kind::command) sentCommands.insert(target.name);
    WireWriter message = protocol::Begin(Message::call);
    const bool misaddressed = source.OneIn(12);
    message.Write(misaddressed ? static_cast<int>(source.Integer()) : target.objectId);
    message.Write(source.OneIn(20) ? static_cast<std::uint32_t>(source.Integer()) : target.component);
    message.Write(source.OneIn(20) ? static_cast<std::uint32_t>(source.Integer()) : target.call->Number());
    source.Begin();
    source.own = target.building ? intruder.objectId : 0;
    target.call->WriteSampleArguments(message, source);
    source.own = 0;
    if (source.OneIn(10)) message.bytes.resize(1 + source.Roll(static_cast<int>(message.bytes.size())));
    if (source.OneIn(20)) message.Raw(source.Garbage(30));
    return std::move(message.bytes);
  }

  Bytes Pose(const Intruder& intruder) {
    const bool plausible = !source.OneIn(4);
    const Vec3 near = kCrateAt + Vec3(source.random.Float(-3, 3), 0, source.random.Float(-3, 3));
    const Vec3 position = plausible ? near : Vec3(source.Real(), source.Real(), source.Real());
    const Vec3 angles(source.Real(), source.Real(), source.Real());
    const std::uint32_t tick = server.Do([] { return Network::CurrentTick(); });
    const int objectId = source.OneIn(6) ? static_cast<int>(source.Integer()) : intruder.objectId;
    const auto component = static_cast<std::uint32_t>(source.OneIn(6) ? source.Integer() : transformIndex);
    return NetworkTransform::PoseMessage(objectId, component,
                                         plausible ? tick : static_cast<std::uint32_t>(source.Integer()),
                                         {position, source.random.Rotation(), angles}, source.Chance(), source.Roll(4));
  }

  int budget;
  HostileSource source;
  Findings findings;
  TestBed bed;
  GameBed game{bed, GameBed::kRange};
  BedPeer& server = bed.AddPeer("server");
  BedPeer& honestPeer = bed.AddPeer("Honest");
  BedPeer& intruderPeer = bed.AddPeer("intruders");
  std::optional<BedPlayer> honest;
  std::uint16_t port = 0;
  Ref<AnyStorage> storage;
  std::vector<std::pair<std::string, int>> gifts;
  std::deque<Intruder> intruders;
  const Referable listener;

  std::set<std::string> known;
  std::set<std::string> sentCommands;
  PlayerItems records;
  std::set<int> seenIds;
  std::vector<int> alive;
  std::vector<std::int64_t> gone;
  std::uint32_t transformIndex = 0;

  bool attacking = false;
  Clock::time_point paced;
  Clock::time_point lastTick;
  int sent = 0;
  int calls = 0;
  int buildingCalls = 0;
  int poses = 0;
  int garbage = 0;
  int pongs = 0;
  int honestSteps = 0;
  int honestMisses = 0;
  int honestChanges = 0;
  int honestDrops = 0;
  int honestDropsServed = 0;
  double slowest = 0;
  int mostLying = 0;
  int mostSilent = 0;
};

}  // namespace

Findings RunGame(int messages, std::uint64_t seed) { return GameRound(messages, seed).Run(); }

}  // namespace df::hostile
