#include "platform/net/network.h"

#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/core/random.h"
#include "platform/net/network_transform.h"
#include "platform/net/replicated_list.h"
#include "platform/net/replicator.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "support/peer_test.h"

namespace df {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using Notes = std::vector<std::string>;

PeerLocal<Notes> notes;

template <class... Args>
void Note(fmt::format_string<Args...> format, Args&&... args) {
  notes->push_back(fmt::format(format, std::forward<Args>(args)...));
}

/// A till that its owner pays into.
class Till final : public NetworkComponent {
 public:
  Command<int> CmdPay{this, &Till::OnCmdPay};
  ObserversCall<std::string> RpcRing{this, &Till::OnRpcRing};
  TargetCall<int> TargetReceipt{this, &Till::OnTargetReceipt};
  Replicated<int> total{this, 0, &Till::OnTotal};
  Replicated<std::map<int, int>> secrets{this, {}, Audience::owner};
  ReplicatedList<int> payments{this, &Till::OnPayments};

 private:
  void OnCmdPay(Connection& sender, int amount) {
    total += amount;
    payments.Add(amount);
    secrets = {{sender.ClientId(), amount}};
    RpcRing("ding");
    TargetReceipt(amount);
  }

  void OnRpcRing(const std::string& sound) { Note("{} at {}", sound, *total); }
  void OnTargetReceipt(int amount) { Note("receipt {}", amount); }
  void OnTotal(int before, int after, bool asServer) {
    Note("{} total {}>{}", asServer ? "server" : "client", before, after);
  }
  void OnStartClient() override { Note("start{}", IsOwner() ? " as owner" : ""); }
  void OnStopClient() override { Note("stop"); }

  void OnPayments(ListOperation operation, int index, int before, int after, bool asServer) {
    if (!asServer) Note("{} [{}] {}>{}", EnumName(operation), index, before, after);
  }
};

class Vanisher final : public NetworkComponent {
  void OnStartClient() override { Destroy(); }
};

class OnePool final : public NetworkObjectPool {
  NetworkObject& RetrieveObject(int templateId, Vec3 position, Quat rotation, bool) override {
    if (!kept) return *NetworkObject::TemplateWithId(templateId).Instantiate(position, rotation).Get<NetworkObject>();
    kept->GetObject().SetActive(true);
    return *std::exchange(kept, nullptr);
  }

  void StoreObject(NetworkObject& object, bool) override {
    object.GetObject().SetActive(false);
    object.ResetForReuse();
    kept = object;
  }

  Ref<NetworkObject> kept;
};

REGISTER_COMPONENT(Till);
REGISTER_COMPONENT(Vanisher);

struct Greeting {
  static void Describe(auto& type) { type.Field("name", &Greeting::name); }
  std::string name;
};

const Notes kOwnerSees{"start as owner", "client total 0>7", "add [0] 0>7", "ding at 7", "receipt 7"};

/// What a server sends on each link, by channel and in order.
using Sent = std::map<int, std::vector<std::pair<Channel, Bytes>>>;

/// Passes everything on, and keeps what a listening socket sends.
class RecordingTransport final : public Transport {
 public:
  explicit RecordingTransport(std::shared_ptr<Transport> inner) : inner(std::move(inner)) {}

  std::unique_ptr<Socket> Listen(const std::string& address, std::uint16_t& port, int maxLinks) override {
    std::unique_ptr<Socket> socket = inner->Listen(address, port, maxLinks);
    return socket ? std::make_unique<RecordingSocket>(std::move(socket), sent) : nullptr;
  }
  std::unique_ptr<Socket> Connect(const std::string& address, std::uint16_t port) override {
    return inner->Connect(address, port);
  }

  const std::shared_ptr<Sent> sent = std::make_shared<Sent>();

 private:
  class RecordingSocket final : public Socket {
   public:
    RecordingSocket(std::unique_ptr<Socket> inner, std::shared_ptr<Sent> sent)
        : inner(std::move(inner)), sent(std::move(sent)) {}

    std::optional<Notice> Poll() override { return inner->Poll(); }
    void Send(int link, Channel channel, ByteView packet) override {
      (*sent)[link].emplace_back(channel, Bytes(packet.begin(), packet.end()));
      inner->Send(link, channel, packet);
    }
    void Flush() override { inner->Flush(); }
    void Close(int link) override { inner->Close(link); }

   private:
    std::unique_ptr<Socket> inner;
    std::shared_ptr<Sent> sent;
  };

  std::shared_ptr<Transport> inner;
};

class NetworkTest : public BedTest {
 protected:
  NetworkTest() {
    AddContent("scenes/Field.json", R"({"objects": []})");
    AddContent("scenes/Menu.json", R"({"objects": []})");
    AddContent("scenes/Cellar.json",
               R"({"objects": [{"name": "Safe", "components": {"NetworkObject": {}, "Till": {}}}]})");
    AddContent("templates/till.json", R"({"children": [{"name": "Eyes"}], "components":
      {"NetworkObject": {}, "Vanisher": {}, "Till": {}, "NetworkTransform": {"ownerWrites": true, "camera": "Eyes"}}})");
    AddContent(
        "templates/coin.json",
        R"({"components": {"NetworkObject": {"viewDistance": 50, "pooled": true}, "Till": {}, "NetworkTransform": {}}})");
    AddContent("templates/crate.json", R"({"components": {"NetworkObject": {"viewDistance": 50}, "Till": {}}})");
    AddContent(
        "templates/puppet.json",
        R"({"components": {"NetworkObject": {"pooled": true}, "NetworkTransform": {"ownerWrites": true}, "Till": {}}})");
  }

  /// Gives each client that greets it a till.
  void Serve() {
    Network::Settings().onlineScene = "Field";
    Network::Server().OnBroadcast<Greeting>(&owner, [](Connection& from, const Greeting&) {
      from.loadedStartScenes.Add([](Connection& loaded, bool asServer) {
        if (asServer) Network::Server().Spawn(Template("till").Instantiate(), loaded);
      });
    });
    ASSERT_TRUE(Network::Server().Start());
  }

  static void Connect() {
    Network::Settings().offlineScene = "Menu";
    Network::Client().stateChanged.Add([](ConnectionState state) {
      if (state == ConnectionState::started) Network::Client().Broadcast(Greeting{"hello"});
    });
    Network::Client().Start();
  }

  static Ref<Till> OwnTill() {
    const Ref<Connection> local = Network::Client().LocalConnection();
    return local && local->FirstObject() ? local->FirstObject()->Get<Till>() : nullptr;
  }

  /// How many of `own`'s poses reach each watcher over the next `count` ticks of the server, counting each pose
  /// that moves the watcher's copy.
  std::vector<int> CountPoses(BedPeer& server, const std::vector<BedPeer*>& watchers, const Object& own, int count) {
    std::vector<const Object*> seen;
    for (BedPeer* watcher : watchers) seen.push_back(&TillOn(*watcher, own.Get<Till>()->ObjectId())->GetObject());
    const auto ticks = [&] { return server.Do(Network::CurrentTick); };
    std::vector<int> arrivals(watchers.size());
    std::vector<Vec3> last(watchers.size());
    for (const std::uint32_t start = ticks(); ticks() - start < static_cast<std::uint32_t>(count);) {
      bed.Step();
      for (std::size_t i = 0; i < seen.size(); ++i)
        arrivals[i] += std::exchange(last[i], seen[i]->Position()) != last[i];
    }
    return arrivals;
  }

  static Ref<Till> TillOn(BedPeer& peer, int id) {
    return peer.Do([id] { return NetworkObject::Find(id) ? NetworkObject::Find(id)->Get<Till>() : nullptr; });
  }

  static Notes Take(BedPeer& peer) {
    return peer.Do([] { return std::exchange(*notes, {}); });
  }

  BedPeer& AddServer() {
    BedPeer& server = bed.AddPeer("server");
    server.Do([this] { Serve(); });
    return server;
  }

  BedPeer& AddClient() {
    BedPeer& client = bed.AddPeer("client");
    client.Do(Connect);
    bed.Run(1.5);
    return client;
  }

  using SentByClient = std::vector<std::vector<std::pair<Channel, Bytes>>>;

  /// A server that keeps what it sends in `recording`, with its poses and views worked out in pieces of `pieceSize`
  /// (0: in turn).
  BedPeer& AddRecordedServer(int pieceSize, std::shared_ptr<RecordingTransport>& recording) {
    BedPeer& server = bed.AddPeer("server");
    recording = std::make_shared<RecordingTransport>(server.Do([] { return Network::Settings().transport; }));
    server.Do([&] {
      Network::Settings().transport = recording;
      Replicator::Current().SetPieceSize(pieceSize);
      Serve();
    });
    return server;
  }

  /// `count` clients, each of whose tills stands where `anywhere` says.
  std::vector<BedPeer*> AddClientsAt(int count, const std::function<Vec3()>& anywhere) {
    std::vector<BedPeer*> clients;
    for (int i = 0; i < count; ++i) {
      clients.push_back(&AddClient());
      const Vec3 at = anywhere();
      clients.back()->Do([at] { OwnTill()->GetObject().SetPosition(at); });
    }
    return clients;
  }

  /// One of `clients`, chosen at random, moves his till up to `reach` along z; then a frame passes.
  void StepOneClient(RandomSource& random, const std::vector<BedPeer*>& clients, float reach) {
    BedPeer& walker = *clients[static_cast<std::size_t>(random.Int(0, static_cast<int>(clients.size())))];
    const Vec3 step(0, 0, random.Float(-reach, reach));
    walker.Do([step] { OwnTill()->GetObject().SetPosition(OwnTill()->GetObject().Position() + step); });
    bed.Step();
  }

  /// Stops the server and hands over what it sent, client by client.
  SentByClient TakeSent(BedPeer& server, const RecordingTransport& recording) {
    server.Do([] { Network::Server().Stop(); });  // for the port
    bed.Run(0.5);
    SentByClient byClient;
    for (auto& [link, packets] : *recording.sent) byClient.push_back(std::move(packets));
    return byClient;
  }

  Referable owner;
};

TEST_F(NetworkTest, CallsAndValuesReachTheRightClientsInOrder) {
  BedPeer& server = AddServer();
  BedPeer& first = AddClient();
  const Ref<Till> till = first.Do(OwnTill);
  first.Do([&] { till->CmdPay(7); });
  bed.Run(0.2);
  EXPECT_EQ(Take(first), kOwnerSees);
  EXPECT_THAT(Take(server), ElementsAre("server total 0>7"));
  EXPECT_EQ(till->secrets->at(0), 7);

  BedPeer& late = AddClient();
  EXPECT_THAT(Take(late), ElementsAre("client total 0>7", "add [0] 0>7", "start", "start as owner"));
  const Ref<Till> seen = TillOn(late, till->ObjectId());
  late.Do([&] { seen->CmdPay(1000); });
  first.Do([&] { till->CmdPay(1); });
  bed.Run(0.2);
  EXPECT_THAT(Take(late), ElementsAre("client total 7>8", "add [1] 0>1", "ding at 8"));
  EXPECT_THAT(*seen->secrets, IsEmpty());
}

TEST_F(NetworkTest, AHostRunsBothSidesOnOneObject) {
  BedPeer& host = AddServer();
  const Peer::Scope scope = host.Enter();
  Connect();
  bed.Run(0.5);
  const Ref<Till> till = OwnTill();
  till->CmdPay(7);
  EXPECT_EQ(till->total, 0);
  bed.Run(0.1);
  Notes expected = kOwnerSees;
  expected.insert(expected.begin() + 1, "server total 0>7");
  EXPECT_EQ(Take(host), expected);
  EXPECT_EQ(till->payments.Count(), 1);

  till->RpcRing("last");
  till->Despawn();
  bed.Step();
  EXPECT_THAT(Take(host), ElementsAre("last at 7", "stop"));
  EXPECT_FALSE(till);

  Network::Client().Stop();
  bed.Run(0.2);
  EXPECT_EQ(Scenes::Main().Name(), "Field");
  Network::Server().Stop();
  bed.Run(0.2);
  EXPECT_EQ(Scenes::Main().Name(), "Menu");
}

TEST_F(NetworkTest, TheSameExchangeWorksBetweenTwoProcessesOverUdp) {
  const auto runUntil = [this](const std::function<bool()>& done) {
    for (int frame = 0; frame < 60'000 && !done(); ++frame) {
      bed.Step(0.001);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  int portPipe[2];
  ASSERT_EQ(pipe(portPipe), 0);
  const pid_t child = fork();
  const Peer::Scope scope = bed.AddPeer("udp").Enter();
  NetworkSettings& settings = Network::Settings();
  settings = {.listenAddress = "127.0.0.1", .port = 0};

  if (child == 0) {
    Serve();
    const bool served = write(portPipe[1], &settings.port, 2) == 2 && runUntil([] { return !notes->empty(); }) &&
                        runUntil([] { return Network::Server().Clients().empty(); });
    _exit(served ? 0 : 1);
  }
  ASSERT_EQ(read(portPipe[0], &settings.port, 2), 2);
  EXPECT_TRUE(ProbeUdpServer("127.0.0.1", settings.port, std::chrono::seconds(30)));
  EXPECT_FALSE(Network::Server().Start()) << "the port is taken";
  Connect();
  ASSERT_TRUE(runUntil([] { return bool(OwnTill()); }));
  OwnTill()->CmdPay(7);
  runUntil([] { return notes->size() == kOwnerSees.size(); });
  EXPECT_EQ(*notes, kOwnerSees);
  Network::Client().Stop();
  bed.Step();
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
}

TEST_F(NetworkTest, ASpawnIsFilledAfterwardsAndAPooledCopyStartsAfresh) {
  BedPeer& server = AddServer();
  BedPeer& client = AddClient();
  for (BedPeer* peer : {&server, &client}) peer->Do([] { Network::Pool() = Object::Create("Pool").Add<OnePool>(); });
  Take(client);
  const Peer::Scope scope = server.Enter();
  const auto spawn = [] {
    const Ref<Till> coin = Network::Retrieve(Template("coin"), {900, 0, 0}).Get<Till>();
    Network::Server().Spawn(coin->GetObject());
    coin->GetObject().SetPosition({3, 0, 0});
    return coin;
  };
  const Ref<Till> brief = spawn();
  brief->RpcRing("early");
  brief->total = 5;
  brief->payments.Add(5);
  brief->Despawn();
  const Ref<Till> again = spawn();
  bed.Run(0.1);
  EXPECT_THAT(Take(client), ElementsAre("client total 0>5", "add [0] 0>5", "start", "early at 5", "stop", "start"));
  EXPECT_EQ(again, brief);
  EXPECT_FALSE(brief.SameUse());
  EXPECT_EQ(TillOn(client, again->ObjectId())->payments.Count(), 0);
}

TEST_F(NetworkTest, ObjectsAreObservedByDistanceAndSceneMembership) {
  BedPeer& server = AddServer();
  BedPeer& client = AddClient();
  const Peer::Scope scope = server.Enter();
  const Ref<Till> coin = Template("coin").Instantiate({200, 0, 0}, {}).Get<Till>();
  Network::Server().Spawn(coin->GetObject());
  // Without a transform of its own, and moved while switched off, it is still filed where it is.
  const Ref<Till> crate = Template("crate").Instantiate().Get<Till>();
  Network::Server().Spawn(crate->GetObject());
  crate->GetObject().SetPosition({200, 0, 0});
  for (BedPeer* peer : {&server, &client}) peer->Do([] { Scenes::Load("Cellar", Scenes::Mode::additive); });
  bed.Run(1);
  const Ref<Till> safe = Scenes::FindObject("Safe")->Get<Till>();
  safe->total = 3;
  EXPECT_FALSE(TillOn(client, coin->ObjectId()) || TillOn(client, safe->ObjectId()));

  Network::Server().FindClient(0)->JoinScene("Cellar");
  client.Do([] { OwnTill()->GetObject().SetPosition({180, 0, 0}); });
  bed.Run(1);
  EXPECT_TRUE(TillOn(client, coin->ObjectId()) && TillOn(client, crate->ObjectId()));
  EXPECT_EQ(TillOn(client, safe->ObjectId())->total, 3);

  // Far jumps of either, across zero too.
  const std::tuple<Vec3, Vec3, bool> moves[]{{{180, 0, 0}, {}, false},
                                             {{180, 0, 0}, {185, 0, -30}, true},
                                             {{-380, 0, 0}, {185, 0, -30}, false},
                                             {{-380, 0, 0}, {-420, 0, 10}, true},
                                             {{-380, 0, 0}, {-380, 0, 400}, false}};
  for (const auto& [viewer, at, seen] : moves) {
    client.Do([viewer] { OwnTill()->GetObject().SetPosition(viewer); });
    coin->GetObject().SetPosition(at);
    crate->GetObject().SetActive(false);
    crate->GetObject().SetPosition(at);
    bed.Run(0.5);
    crate->GetObject().SetActive(true);
    bed.Run(1);
    EXPECT_EQ(bool(TillOn(client, coin->ObjectId())), seen) << at.x << " " << at.z;
    EXPECT_EQ(bool(TillOn(client, crate->ObjectId())), seen) << at.x << " " << at.z;
  }

  // One that moves and goes in the same tick is gone from the next round of views, and from the client.
  const int crateId = crate->ObjectId();
  client.Do([] { OwnTill()->GetObject().SetPosition({0, 0, 0}); });
  crate->GetObject().SetPosition({10, 0, 0});
  bed.Run(1);
  ASSERT_TRUE(TillOn(client, crateId));
  crate->GetObject().SetPosition({20, 0, 0});
  crate->GetObject().DestroyNow();
  bed.Run(1);
  EXPECT_FALSE(TillOn(client, crateId));
}

TEST_F(NetworkTest, TheOwnersMovementArrivesSmoothlyOverABadLinkAndRestIsSilent) {
  bed.Link().delay = 0.075;
  bed.Link().loss = 0.1f;
  BedPeer& server = AddServer();
  BedPeer& mover = AddClient();
  BedPeer& watcher = AddClient();
  Object& own = mover.Do(OwnTill)->GetObject();
  const Object& seen = TillOn(watcher, own.Get<Till>()->ObjectId())->GetObject();
  for (int frame = 1; frame <= 120; ++frame) {
    const float before = seen.Position().x;
    mover.Do([&] { own.SetPosition({frame * 0.1f, 0, 0}); });
    bed.Step();
    EXPECT_THAT(seen.Position().x - before, testing::AllOf(testing::Ge(0), testing::Lt(0.25f)));
  }
  bed.Run(1);
  mover.Do([&] { own.Find("Eyes")->SetLocalEuler({-20, 135, 0}); });
  bed.Run(1);
  EXPECT_NEAR(seen.Position().x, 12, 0.01);
  EXPECT_LT(Angle(seen.Find("Eyes")->Rotation(), own.Find("Eyes")->Rotation()), 0.1f);
  EXPECT_NEAR(mover.Do([] { return Network::Client().LocalConnection()->RoundTrip(); }), 0.17, 0.04);

  const auto sent = [&] { return server.Do([] { return Network::Server().BytesSent(); }); };
  const std::uint64_t before = sent();
  bed.Run(2);
  EXPECT_LT(sent() - before, 100) << "only the answers to pings";
}

// The mover jumps round a circle under the watchers, so that each pose that arrives shows, and each watcher stays in
// one band of distance: poses reach the nearest on every tick and the farthest on every 32nd.
TEST_F(NetworkTest, PosesGoOutLessOftenTheFartherTheWatcher) {
  const float heights[] = {0, 40, 90, 180, 350, 700};
  BedPeer& server = AddServer();
  BedPeer& mover = AddClient();
  std::vector<BedPeer*> watchers;
  for (const float height : heights) {
    watchers.push_back(&AddClient());
    watchers.back()->Do([height] { OwnTill()->GetObject().SetPosition({0, height, 0}); });
  }
  Object& own = mover.Do(OwnTill)->GetObject();
  mover.Do([&] {
    Network::Tick().Add(&owner, [&own, turn = 0]() mutable {
      const float angle = static_cast<float>(++turn % 3) * 2.0944f;
      own.SetPosition({24 * std::cos(angle), 0, 24 * std::sin(angle)});
    });
  });
  bed.Run(2);  // past the glide to the first pose
  const std::vector<int> arrivals = CountPoses(server, watchers, own, 96);
  for (std::size_t i = 0; i < arrivals.size(); ++i) {
    EXPECT_NEAR(arrivals[i], 96 >> i, 1) << "watcher " << heights[i] << " m above";
  }
  mover.Do([&] { Network::Tick().Remove(&owner); });
}

// With enough watchers the near ones are looked up by where they stand, so they stand all round the mover, on both
// sides of the squares' edges and of zero; each still gets the poses its distance calls for. The mover jumps further
// than a glide goes, so that each pose that arrives shows.
TEST_F(NetworkTest, AWatchedCrowdGetsTheMoversPosesByDistanceWhereverItStands) {
  const float distances[] = {12, 37, 75, 150};
  const Vec3 centre{-3, 0, -2};
  BedPeer& server = AddServer();
  BedPeer& mover = AddClient();
  std::vector<BedPeer*> watchers;
  for (int i = 0; i < 16; ++i) {
    const float angle = static_cast<float>(i) * 0.3927f + 0.2f;
    const float distance = distances[i % 4];
    watchers.push_back(&AddClient());
    watchers.back()->Do([&, angle, distance] {
      OwnTill()->GetObject().SetPosition(centre + distance * Vec3(std::cos(angle), 0, std::sin(angle)));
    });
  }
  Object& own = mover.Do(OwnTill)->GetObject();
  mover.Do([&] {
    Network::Tick().Add(&owner, [&own, centre, turn = 0]() mutable {
      const float angle = static_cast<float>(++turn % 3) * 2.0944f;
      own.SetPosition(centre + 5.2f * Vec3(std::cos(angle), 0, std::sin(angle)));
    });
  });
  bed.Run(2);
  const std::vector<int> arrivals = CountPoses(server, watchers, own, 96);
  for (std::size_t i = 0; i < arrivals.size(); ++i) {
    EXPECT_NEAR(arrivals[i], 96 >> (i % 4), 1) << "watcher " << i << " at " << distances[i % 4] << " m";
  }
  mover.Do([&] { Network::Tick().Remove(&owner); });
}

// A crowd's poses to a far watcher do not all leave on the same tick.
TEST_F(NetworkTest, AFarWatcherGetsACrowdsPosesSpreadOverTheTicks) {
  BedPeer& server = AddServer();
  BedPeer& watcher = AddClient();
  watcher.Do([] { OwnTill()->GetObject().SetPosition({0, 700, 0}); });
  std::vector<Ref<Till>> crowd;
  server.Do([&] {
    for (int i = 0; i < 8; ++i) {
      crowd.push_back(Template("till").Instantiate().Get<Till>());
      Network::Server().Spawn(crowd.back()->GetObject());
    }
    Network::Tick().Add(&owner, [&crowd, turn = 0]() mutable {
      const float angle = static_cast<float>(++turn % 3) * 2.0944f;
      for (const Ref<Till>& till : crowd)
        till->GetObject().SetPosition({24 * std::cos(angle), 0, 24 * std::sin(angle)});
    });
  });
  bed.Run(2);
  std::vector<const Object*> seen;
  for (const Ref<Till>& till : crowd) seen.push_back(&TillOn(watcher, till->ObjectId())->GetObject());
  std::vector<Vec3> last;
  for (const Object* copy : seen) last.push_back(copy->Position());
  int arrivals = 0;
  int most = 0;
  for (const std::uint32_t start = server.Do(Network::CurrentTick); server.Do(Network::CurrentTick) - start < 64;) {
    bed.Step();
    int now = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) now += std::exchange(last[i], seen[i]->Position()) != last[i];
    arrivals += now;
    most = std::max(most, now);
  }
  EXPECT_NEAR(arrivals, 16, 2);
  EXPECT_LE(most, 2);
  server.Do([&] { Network::Tick().Remove(&owner); });
}

// A dedicated server's frames come twice in each tick, and what its clients see goes out in the frame after a tick,
// which has none of the tick's own work. When the frames come only as often as the ticks, it still goes out on each.
TEST_F(NetworkTest, AServersPosesGoOutOnceATickInTheFramesBetweenTheTicks) {
  std::shared_ptr<RecordingTransport> recording;
  BedPeer& server = AddRecordedServer(0, recording);
  AddClient();
  Ref<Object> mover;
  server.Do([&] {
    mover = Template("till").Instantiate({1, 0, 0}, Quat());
    Network::Server().Spawn(*mover);
  });
  bed.Run(2);
  for (const int framesATick : {2, 1}) {
    int ticks = 0, sendingFrames = 0, ticksAndSends = 0;
    for (int frame = 0; frame < 60; ++frame) {
      server.Do([&] { mover->SetPosition({static_cast<float>(frame % 3), 0, 0}); });
      const std::size_t before = recording->sent->begin()->second.size();
      const std::uint32_t tick = server.Do(Network::CurrentTick);
      bed.Step(2 * TestBed::kFrame / framesATick);
      const auto& packets = recording->sent->begin()->second;
      const bool ticked = server.Do(Network::CurrentTick) != tick;
      const bool sent = std::any_of(packets.begin() + static_cast<std::ptrdiff_t>(before), packets.end(),
                                    [](const auto& packet) { return packet.first == Channel::unreliable; });
      ticks += ticked;
      sendingFrames += sent;
      ticksAndSends += ticked && sent;
    }
    EXPECT_EQ(ticks, 60 / framesATick) << framesATick;
    EXPECT_NEAR(sendingFrames, ticks, 1) << framesATick;
    EXPECT_NEAR(ticksAndSends, framesATick == 2 ? 0 : ticks, 1) << framesATick;
  }
}

// The poses of a tick may be made, weighed and queued in pieces on the workers or all in turn: a seeded crowd of
// movers, some seen from everywhere and some only near, some resting now and then, some carried by objects that are
// not networked (whose poses are made in turn among the others'), among clients that move too, sends each client the
// very same bytes either way, in pieces of one mover or of several.
TEST_F(NetworkTest, EachClientGetsTheSameBytesWhetherThePosesAreQueuedInPiecesOrInTurn) {
  const auto play = [this](int pieceSize) {
    std::shared_ptr<RecordingTransport> recording;
    BedPeer& server = AddRecordedServer(pieceSize, recording);
    RandomSource random(11);
    const auto anywhere = [&random] { return Vec3(random.Float(-150, 150), 0, random.Float(-150, 150)); };
    const std::vector<BedPeer*> clients = AddClientsAt(6, anywhere);
    std::vector<Ref<Object>> crowd;
    std::vector<Ref<Object>> carts;
    server.Do([&] {
      for (int i = 0; i < 3; ++i) {
        Object& cart = Object::Create("Cart");
        cart.SetPosition(anywhere());
        carts.emplace_back(cart);
      }
      for (int i = 0; i < 40; ++i) {
        Object& mover = Template(i % 2 == 0 ? "till" : "coin").Instantiate(anywhere(), Quat());
        if (i % 5 == 3) mover.SetParent(carts[static_cast<std::size_t>(i) % carts.size()].Get());
        crowd.emplace_back(mover);
        Network::Server().Spawn(mover);
      }
    });
    // Each walks and rests by turns. Their places are kept here, so that nothing but the sending reads them from one
    // move to the next.
    std::vector<Vec3> places;
    server.Do([&] {
      for (const Ref<Object>& mover : crowd) places.push_back(mover->LocalPosition());
    });
    for (int frame = 0; frame < 240; ++frame) {
      server.Do([&] {
        for (std::size_t i = 0; i < crowd.size(); ++i) {
          const bool walking = (frame / 30 + static_cast<int>(i)) % 2 == 0;
          if (random.Int(0, 8) != 0 && walking) {
            crowd[i]->SetLocalPosition(places[i] += Vec3(random.Float(-3, 3), 0, 0));
          }
        }
        for (const Ref<Object>& cart : carts) {
          if (random.Int(0, 4) == 0) cart->SetPosition(cart->Position() + Vec3(0, 0, random.Float(-3, 3)));
        }
      });
      StepOneClient(random, clients, 20);
    }
    return TakeSent(server, *recording);
  };
  const auto inTurn = play(0);
  ASSERT_EQ(inTurn.size(), 6);
  for (const auto& packets : inTurn) {
    EXPECT_GT(std::ranges::count(packets, Channel::unreliable, &std::pair<Channel, Bytes>::first), 50);
  }
  for (const int pieceSize : {1, 7}) EXPECT_TRUE(play(pieceSize) == inTurn) << pieceSize;
}

// A round's views may be found for each client on the workers or all in turn: clients that walk among a seeded crowd,
// some of it carried by objects that are not networked, so that their places are found only when asked for, gain and
// lose the very same objects in the same order either way. Of seventeen clients, some are due in the same ticks.
TEST_F(NetworkTest, EachClientGainsAndLosesTheSameWhetherTheViewsAreFoundInPiecesOrInTurn) {
  const auto play = [this](int pieceSize) {
    std::shared_ptr<RecordingTransport> recording;
    BedPeer& server = AddRecordedServer(pieceSize, recording);
    RandomSource random(5);
    const auto anywhere = [&random] { return Vec3(random.Float(-120, 120), 0, random.Float(-120, 120)); };
    const std::vector<BedPeer*> clients = AddClientsAt(17, anywhere);
    std::vector<Ref<Object>> carts;
    std::vector<int> ids;
    server.Do([&] {
      for (int i = 0; i < 4; ++i) {
        Object& cart = Object::Create("Cart");
        cart.SetPosition(anywhere());
        carts.emplace_back(cart);
      }
      for (int i = 0; i < 60; ++i) {
        Object& object = Template(i % 3 == 0 ? "coin" : "crate").Instantiate(anywhere(), Quat());
        if (i % 3 == 2) object.SetParent(carts[static_cast<std::size_t>(i) % carts.size()].Get());
        Network::Server().Spawn(object);
        ids.push_back(object.Get<Till>()->ObjectId());
      }
    });
    int turns = 0;
    std::vector<std::vector<bool>> seen(clients.size(), std::vector<bool>(ids.size()));
    for (int frame = 0; frame < 300; ++frame) {
      server.Do([&] {
        for (const Ref<Object>& cart : carts) {
          if (random.Int(0, 20) == 0) cart->SetPosition(cart->Position() + Vec3(random.Float(-4, 4), 0, 0));
        }
      });
      StepOneClient(random, clients, 30);
      for (std::size_t c = 0; c < clients.size() && frame % 10 == 0; ++c) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
          const bool now = bool(TillOn(*clients[c], ids[i]));
          turns += now != seen[c][i];
          seen[c][i] = now;
        }
      }
    }
    EXPECT_GT(turns, 200);
    return TakeSent(server, *recording);
  };
  const auto inPieces = play(1);
  ASSERT_EQ(inPieces.size(), 17);
  EXPECT_TRUE(inPieces == play(0));
}

TEST_F(NetworkTest, HoweverAClientLeavesItIsReportedBeforeItsObjectsGo) {
  const std::function<void(BedPeer&, BedPeer&)> ways[] = {
      [](BedPeer&, BedPeer& client) { client.Do([] { Network::Client().Stop(); }); },
      [](BedPeer& server, BedPeer&) { server.Do([] { Network::Server().Clients()[0]->Disconnect(); }); },
      [this](BedPeer&, BedPeer&) { bed.Link().cut = true; },
      [](BedPeer& server, BedPeer&) { server.Do([] { Network::Server().Stop(); }); },
  };
  BedPeer& server = AddServer();
  server.Do([] {
    Network::Server().clientStateChanged.Add([](Connection& client, ConnectionState state) {
      if (state == ConnectionState::stopped) Note("stopped {}", client.FirstObject()->IsSpawned());
    });
    Network::Server().destroyingClientObjects.Add(
        [](Connection& client) { Note("last {}", bool(client.FirstObject())); });
  });
  for (const auto& leave : ways) {
    BedPeer& client = AddClient();
    leave(server, client);
    bed.Run(17, 0.1);
    bed.Link().cut = false;
    EXPECT_THAT(Take(server), ElementsAre("stopped true", "last true"));
    EXPECT_FALSE(server.Do(Scenes::FindComponent<Till>));
    EXPECT_EQ(client.Do([] { return Scenes::Main().Name(); }), "Menu");
  }
}

// The server finds the object of a client's poses at once while they are for the same spawn and component as the last:
// a pose for another component, for a spawn that has gone, or for the old spawn of a pooled object that is out again
// under a new id moves nothing, and each pose for the spawn that is out moves it.
TEST_F(NetworkTest, AClientsPosesMoveOnlyTheSpawnAndTransformTheyAreFor) {
  BedPeer& server = AddServer();
  BedPeer& client = AddClient();
  for (BedPeer* peer : {&server, &client}) peer->Do([] { Network::Pool() = Object::Create("Pool").Add<OnePool>(); });
  const auto spawn = [&] {
    return server.Do([] {
      Object& puppet = Network::Retrieve(Template("puppet"), {});
      Network::Server().Spawn(puppet, Network::Server().Clients()[0]);
      return Ref<Object>(puppet);
    });
  };
  const Ref<Object> puppet = spawn();
  bed.Run(1);  // past the poses of the client's own copy
  std::uint32_t tick = client.Do(Network::CurrentTick) + 100;
  const auto send = [&](int id, std::uint32_t component, float x) {
    const Bytes message = NetworkTransform::PoseMessage(id, component, ++tick, {{x, 0, 0}, Quat()}, false, 0);
    client.Do([&] { Network::Client().Send(message, Channel::reliable); });
    bed.Step();
    bed.Step();
    return server.Do([&] { return puppet->Position().x; });
  };
  const int first = server.Do([&] { return puppet->Get<NetworkObject>()->ObjectId(); });
  EXPECT_EQ(send(first, 0, 1), 1);
  EXPECT_EQ(send(first, 0, 2), 2);
  EXPECT_EQ(send(first, 1, 3), 2) << "not a transform";
  EXPECT_EQ(send(first, 0, 4), 4);
  server.Do([&] { Network::Server().Despawn(*puppet); });
  EXPECT_EQ(send(first, 0, 5), 4) << "despawned";
  EXPECT_EQ(spawn(), puppet);
  bed.Run(1);
  const int second = server.Do([&] { return puppet->Get<NetworkObject>()->ObjectId(); });
  ASSERT_NE(second, first);
  EXPECT_EQ(send(first, 0, 6), 4) << "the old spawn";
  EXPECT_EQ(send(second, 0, 7), 7);
  EXPECT_EQ(send(second, 0, 8), 8);
}

// A message too large for the other end is refused where it is queued, and what was queued around it still arrives.
TEST_F(NetworkTest, AMessageOverTheLargestPacketIsRefusedAndTheLinkGoesOn) {
  BedPeer& server = AddServer();
  BedPeer& client = AddClient();
  const Ref<Till> till = client.Do(OwnTill);
  Take(client);
  const std::function<void()> oversized[] = {
      [&] { client.Do([] { Network::Client().Send(Bytes(protocol::kMaxClientPacket, 0), Channel::reliable); }); },
      [&] {
        server.Do([&] { TillOn(server, till->ObjectId())->RpcRing(std::string(protocol::kMaxServerPacket, 'a')); });
      },
  };
  for (const auto& send : oversized) {
    client.Do([&] { till->CmdPay(1); });
    send();
    client.Do([&] { till->CmdPay(2); });
    bed.Run(0.2);
    ExpectError("was not sent");
    EXPECT_THAT(Take(client), testing::IsSupersetOf({"receipt 1", "receipt 2"}));
    EXPECT_EQ(client.Do([] { return Network::Client().State(); }), ConnectionState::started);
  }
  EXPECT_EQ(till->total, 6);
}

// Each link keeps its packets from one frame to the next: a burst of more packets than it keeps, and the small
// frames after it, arrive each message once and in order.
TEST_F(NetworkTest, ABurstAndTheFramesAfterItArriveOnceAndInOrder) {
  BedPeer& server = AddServer();
  BedPeer& client = AddClient();
  const int id = client.Do(OwnTill)->ObjectId();
  Take(client);
  Notes expected;
  for (const int burst : {40, 1, 3, 0, 2, 12}) {
    server.Do([&] {
      for (int i = 0; i < burst; ++i) {
        const std::string sound = fmt::format("{} {}", expected.size(), std::string(burst > 3 ? 3000 : 10, 'x'));
        TillOn(server, id)->RpcRing(sound);
        expected.push_back(sound + " at 0");
      }
    });
    bed.Step();
  }
  bed.Run(0.5);
  EXPECT_EQ(Take(client), expected);
}

TEST_F(NetworkTest, AFullServerTurnsAwayAndRandomMessagesDoNoHarm) {
  BedPeer& server = AddServer();
  server.Do([] { Network::Settings().maxClients = 2; });
  BedPeer& honest = AddClient();
  BedPeer& hostile = AddClient();
  EXPECT_EQ(AddClient().Do([] { return Network::Client().State(); }), ConnectionState::stopped);

  RandomSource random(3);
  for (int i = 0; i < 20'000; ++i) {
    Bytes message(random.Int(0, 24));
    for (std::uint8_t& byte : message) byte = static_cast<std::uint8_t>(random.Int(0, random.Int(0, 2) ? 12 : 256));
    hostile.Do([&] { Network::Client().Send(message, Channel::reliable); });
    if (i % 50 == 0) bed.Step();
  }
  honest.Do([] { OwnTill()->CmdPay(7); });
  bed.Run(0.2);
  EXPECT_THAT(Take(honest), Contains("receipt 7"));
  EXPECT_EQ(honest.Do(OwnTill)->total, 7);
}

}  // namespace
}  // namespace df
