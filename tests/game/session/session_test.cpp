/*
 * Drives whole sessions on a bed of peers: players join, die, leave and return while the server
 * saves them, is stopped and is started again. State passes between two servers through files on
 * disk, so the tests quit one server, damage or delete its files, serve another under the same
 * peer name and then ask what it has loaded. Code meant for one peer runs inside that peer's `Do`
 * or `Enter`, since singletons such as `ServerSaving::Instance` are looked up there. `Refusal`
 * makes the saving folder reject writes for the test of failed saves.
 */
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>

#include "game/player/player_info.h"
#include "game/player/player_lies.h"
#include "game/player/player_stats.h"
#include "game/player/player_sync_vars.h"
#include "game/session/network_manager_custom.h"
#include "game/session/player_spawns.h"
#include "game/session/server_saving.h"
#include "platform/device/device.h"
#include "platform/net/network.h"
#include "platform/scene/scene.h"
#include "platform/storage/files.h"
#include "platform/storage/save_file.h"
#include "support/game_test.h"

namespace df {
namespace {

using testing::HasSubstr;

class SessionTest : public GameTest {
 protected:
  // The id is taken in the capture list, so it is read on the player's peer before the call enters
  // the server. Read inside the body, `Device::UniqueId` would run on the server instead.
  SavedPlayer Saved(const BedPlayer& player) {
    return server->Do([&, id = player.peer.Do(Device::UniqueId)] { return ServerSaving::Instance->GetPlayerData(id); });
  }

  int PlayerCount() {
    return server->Do([] { return NetworkManagerCustom::Instance->GetPlayersCount(); });
  }

  // The new peer takes the old one's name and thereby its files. `server` has to be replaced as
  // well, because the helpers go through that pointer.
  void Restart() {
    game.Quit(*server);
    server = &game.Serve(bed.AddPeer("server"));
  }

  static void Kill(Creature& creature) { creature.TakeDamage(500, DamageType::True, BodyPart::Body); }

  // Asked once while a server runs and kept, so a test can read or overwrite the file between two
  // servers.
  const std::filesystem::path playersFile = server->Do([] { return SaveFile::PathOf("players.txt"); });
};

TEST_F(SessionTest, APlayerWhoseLyingBodyWasKilledComesBackDead) {
  BedPlayer anna = JoinAwake("Anna");
  anna.Place({20, 0, 20});
  game.Leave(anna.peer);
  // She left alive, so her body still lies in the world and the record is not final: the next line
  // kills the body, and the same record turns dead.
  EXPECT_EQ(Saved(anna).status, SavedPlayer::PlayerStatus::disconnecting);
  server->Do([] { Kill(*Scenes::FindComponent<PlayerLies>()); });
  EXPECT_TRUE(Saved(anna).isDead);

  game.Join(anna.peer);
  // Back at the spawn point near (0, 0, -10) and not at (20, 0, 20), where she left.
  EXPECT_LT(Distance(anna.OnServer()->Position(), {0, 0, -10}), 1);
  bed.Run(10, 0.1);
  EXPECT_FALSE(server->Do(Scenes::FindComponent<PlayerLies>));
}

TEST_F(SessionTest, APlayerWhoLeavesDeadLaysNoBodyAndComesBackOwingAnAdvertisement) {
  BedPlayer anna = JoinAwake("Anna");
  anna.Place({20, 0, 20});
  anna.Served<PlayerStats>(Kill);
  bed.Run(1);
  game.Leave(anna.peer);
  EXPECT_FALSE(server->Do(Scenes::FindComponent<PlayerLies>));
  EXPECT_TRUE(Saved(anna).isDead && Saved(anna).needWatchAd);

  game.Join(anna.peer);
  EXPECT_LT(Distance(anna.OnServer()->Position(), {0, 0, -10}), 1);
  // Read from the client's copy, so the debt has been both loaded from the save and synchronised.
  EXPECT_TRUE(*anna.OnClient()->Get<PlayerSyncVars>()->needWatchAd);
}

TEST_F(SessionTest, OneDeviceIsInPlayOnlyOnce) {
  BedPlayer first = JoinAwake("First");
  first.Place({20, 0, 20});
  std::vector<BedPeer*> twins;
  for (const char* name : {"Second", "Third"}) {
    // The id file is in place before the peer is added, so both twins present the first device's
    // id.
    Files::Write(game.FolderOf(name) / "device-id", first.peer.Do(Device::UniqueId));
    twins.push_back(&bed.AddPeer(name));
  }
  for (BedPeer* twin : twins) game.Connect(*twin);
  // Checked after each of 300 steps, because a moment with two players would be missed by one
  // check at the end.
  for (int frame = 0; frame < 300; ++frame, bed.Step()) ASSERT_LE(PlayerCount(), 1);

  EXPECT_FALSE(first.OnClient());
  EXPECT_FALSE(server->Do(Scenes::FindComponent<PlayerLies>));
  // With no more than one player in play, the random position can only be that one's: the place of
  // the first has passed to a twin.
  EXPECT_LT(Distance(server->Do([] { return NetworkManagerCustom::Instance->GetRandomPlayerPos(); }), {20, 0, 20}),
            0.1f);
}

TEST_F(SessionTest, TheJoinRecordIsNotTrusted) {
  // Each of these letters takes two bytes in UTF-8, so the expected name also shows that the cut
  // falls between letters.
  EXPECT_EQ(*Join("ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ").OnServer()->Get<PlayerInfo>()->playerName, "ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ");

  // Entered for the rest of the test, so that `Network::Client()` below means this peer's client.
  const Peer::Scope scope = bed.AddPeer("nobody").Enter();
  Network::Client().Start();
  bed.Run(0.5);
  // Sent by hand with just a name, which leaves the id at its default; the server must answer by
  // ending the connection.
  Network::Client().Broadcast(CreatePlayerMessage{.playerName = "No id"});
  bed.Run(0.5);
  EXPECT_EQ(Network::Client().State(), ConnectionState::stopped);
  ExpectError("No player with such id");
}

TEST_F(SessionTest, WithoutASpawnPointAJoinEndsCleanly) {
  server->Do([] { Scenes::FindComponent<PlayerSpawns>()->SetEnabled(false); });
  BedPeer& anna = bed.AddPeer("Anna");
  game.Connect(anna);
  bed.Run(2);
  EXPECT_EQ(anna.Do([] { return Network::Client().State(); }), ConnectionState::stopped);
  EXPECT_THAT(bed.TakeErrors(), testing::Contains("server: No Spawn Points At ALL"));
}

TEST_F(SessionTest, TheBackupKeepsTheDeadDeadAndRestoresADamagedFile) {
  BedPlayer living = JoinAwake("Living"), dead = JoinAwake("Dead");
  living.Place({20, 0, 20});
  dead.Served<PlayerStats>(Kill);
  // Five minutes in steps of a second, enough for the backup that the next server loads.
  bed.Run(300, 1);
  game.Quit(*server);
  // Written after the quit, so that nothing the old server saves on its way out can replace it.
  // The JSON breaks off inside a key and cannot be parsed.
  Files::Write(playersFile, R"({"savedPlayers": {"cut off)");
  server = &game.Serve(bed.AddPeer("server"));

  ExpectError("PLAYERS SAVE FILE CORRUPTED: ");
  EXPECT_TRUE(server->HasLogged("Players Backup Loaded"));
  EXPECT_TRUE(Saved(dead).isDead && Saved(dead).needWatchAd);
  EXPECT_LT(Distance(Saved(living).savedPos, {20, 0, 20}), 0.1f);
}

TEST_F(SessionTest, ALostServerFileComesBackFromItsBackupAndTheBackupKeepsIt) {
  const std::filesystem::path serverFile = server->Do([] { return SaveFile::PathOf("server.txt"); });
  server->Do([] { ServerSaving::Instance->SetZombiesSpawning(false); });
  bed.Run(300, 1);
  game.Quit(*server);
  std::filesystem::remove(serverFile);
  server = &game.Serve(bed.AddPeer("server"));
  EXPECT_TRUE(server->HasLogged("Server Info Backup Loaded"));
  EXPECT_FALSE(server->Do([] { return *ServerSaving::zombiesSpawningEnabled; }));

  // A second round: the restored server gets time to write its own backup, and the file is lost
  // again. A switch restored in memory but left out of that backup would come back on here.
  bed.Run(300, 1);
  game.Quit(*server);
  std::filesystem::remove(serverFile);
  server = &game.Serve(bed.AddPeer("server"));
  EXPECT_FALSE(server->Do([] { return *ServerSaving::zombiesSpawningEnabled; })) << "the second backup kept it too";
}

TEST_F(SessionTest, AFileThatNothingRestoresIsSetAside) {
  Files::Write(playersFile, "rubbish");
  Restart();
  // `ElementsAre` wants exactly these two errors in this order: first the damaged file, then the
  // backup that is not there.
  EXPECT_THAT(bed.TakeErrors(), testing::ElementsAre(HasSubstr("CORRUPTED"), HasSubstr("No backup file")));
  BedPlayer anna = Join("Anna");
  Restart();
  EXPECT_FALSE(Saved(anna).isDead);
  // Still there after another restart and a fresh save, so the later files did not overwrite what
  // was set aside.
  EXPECT_EQ(Files::Read(playersFile.string() + ".damaged"), "rubbish");

  server->Do([] {
    EXPECT_TRUE(ServerSaving::IsHaveSaves());
    ServerSaving::ClearSinglePlayerSaves();
    EXPECT_FALSE(ServerSaving::IsHaveSaves());
  });
}

/// A disk that takes nothing more until `MakeRoom`: a limit on the size of files, a folder made read-only, or a tiny
/// disk of its own mounted over the folder and filled up. Only the first works for every user; `Holds` tells.
class Refusal {
 public:
  enum class Kind { fileLimit, readOnly, tinyDisk };
  static constexpr std::array kKinds{Kind::fileLimit, Kind::readOnly, Kind::tinyDisk};

  Refusal(Kind kind, std::filesystem::path folder) : kind(kind), folder(std::move(folder)) {
    namespace fs = std::filesystem;
    if (kind == Kind::fileLimit) {
      // By default this signal ends the process when a write passes the limit. Ignored, it lets
      // the write fail with an error that can be caught.
      std::signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &before);
      // Only the soft limit drops to 16 bytes. The hard one stays, since a process without
      // privileges could not raise it again in `MakeRoom`.
      const rlimit tiny{16, before.rlim_max};
      setrlimit(RLIMIT_FSIZE, &tiny);
    } else if (kind == Kind::readOnly) {
      fs::permissions(this->folder, fs::perms::owner_write, fs::perm_options::remove);
    } else {
      std::map<fs::path, std::string> kept;
      // A mount hides what the folder holds, so the files are read into memory first and written
      // to the new disk afterwards.
      for (const auto& entry : fs::directory_iterator(this->folder)) kept[entry.path()] = *Files::Read(entry.path());
      // Mounting needs privileges. Where it fails, `mounted` stays false and the folder is left as
      // it was.
      mounted = mount("tmpfs", this->folder.c_str(), "tmpfs", 0, "size=256k") == 0;
      if (!mounted) return;
      for (const auto& [path, bytes] : kept) Files::Write(path, bytes);
      const std::string block(4096, 'x');
      try {
        // Ends only by the exception: 256 KiB hold at most 64 blocks of 4096 bytes, fewer with the
        // kept files beside them.
        for (;;) Files::Append(Filler(), block);
      } catch (const StorageError&) {
        // Full.
      }
    }
  }

  ~Refusal() {
    MakeRoom();
    // Detaching works even while a file there is open. The folder then shows its former files
    // again, and what was saved on the tiny disk is gone.
    if (mounted) umount2(folder.c_str(), MNT_DETACH);
  }

  /// Whether a write of more than a few bytes fails now.
  bool Holds() const {
    try {
      // The text has 23 bytes and so exceeds the limit of 16.
      Files::Write(folder / "probe", "more than sixteen bytes");
    } catch (const StorageError&) {
      return true;
    }
    Files::Remove(folder / "probe");
    return false;
  }

  // Runs a second time from the destructor after a test has called it, so each step must bear
  // repeating. The tiny disk stays mounted and only loses its filler.
  void MakeRoom() {
    namespace fs = std::filesystem;
    if (kind == Kind::fileLimit) setrlimit(RLIMIT_FSIZE, &before);
    if (kind == Kind::readOnly) fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    if (mounted) Files::Remove(Filler());
  }

 private:
  std::filesystem::path Filler() const { return folder / "filler"; }

  Kind kind;
  std::filesystem::path folder;
  rlimit before{};
  bool mounted = false;
};

TEST_F(SessionTest, ASaveThatTheDiskRefusesIsLoggedAndKeepsTheOldFileUntilThereIsRoom) {
  int player = 0;
  for (const Refusal::Kind kind : Refusal::kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    // New names in each round give new peers, so `laterId` cannot be in the file from an earlier
    // round.
    BedPlayer leaver = Join(fmt::format("Leaver {}", ++player));
    game.Leave(leaver.peer);
    const std::optional<std::string> before = Files::Read(playersFile);
    ASSERT_TRUE(before);
    BedPlayer later = Join(fmt::format("Later {}", player));
    const std::string laterId = later.peer.Do(Device::UniqueId);

    // Made after the join and destroyed at the end of each round, on `continue` too, so the next
    // round starts with a writable folder.
    Refusal refusal(kind, playersFile.parent_path());
    if (!refusal.Holds()) {
      game.Leave(later.peer);
      continue;
    }
    game.Leave(later.peer);
    EXPECT_THAT(bed.TakeErrors(), testing::Contains(HasSubstr("Saving Players Error: ")));
    EXPECT_EQ(Files::Read(playersFile), before);
    refusal.MakeRoom();
    for (const auto& entry : std::filesystem::directory_iterator(playersFile.parent_path())) {
      EXPECT_NE(entry.path().extension(), ".unfinished") << entry.path();
    }
    // The refused record must have stayed in the server's memory, for this save writes it although
    // the player has long left.
    server->Do([] { ServerSaving::Instance->SavePlayers(); });
    bed.Run(0.5);
    EXPECT_THAT(Files::Read(playersFile).value(), HasSubstr(laterId));
  }
}

TEST_F(SessionTest, TheOrderlyStopWarnsKicksAndSaves) {
  BedPlayer anna = Join("Anna"), boris = Join("Boris");
  const RoutineHandle stop =
      server->Do([] { return StartPeerRoutine(NetworkManagerCustom::Instance->StopServerManual(0)); });
  // Brackets the kick: both players are still in at 9.5 s, and none at 10.5 s. The routine and the
  // server have ended by 21.5 s.
  bed.Run(9.5, 0.1);
  EXPECT_EQ(PlayerCount(), 2);
  bed.Run(1, 0.1);
  EXPECT_EQ(PlayerCount(), 0);
  bed.Run(11, 0.1);
  EXPECT_FALSE(stop.Running() || server->Do(Network::IsServer));
  EXPECT_THAT(Files::Read(playersFile).value(), HasSubstr(boris.peer.Do(Device::UniqueId)));
}

}  // namespace
}  // namespace df
