/*
 * Counts a value as stored only when the file, opened a second time or read as raw text, gives it
 * back; memory alone does not pass. Values go from Save through Flush to the file, and
 * CreateBackup and RestoreBackup carry them to a copy and back. Preferences are tested across two
 * peers that use the same folder one after the other.
 */
#include "platform/core/workers.h"
#include "platform/storage/files.h"
#include "platform/storage/preferences.h"
#include "platform/storage/save_file.h"
#include "platform/storage/user_folder.h"
#include "support/peer_test.h"

namespace df {
namespace {

using StorageTest = PeerTest;
using RestartTest = BedTest;

TEST_F(StorageTest, AWorkerSavesExactValuesAndOnlyAFlushReachesTheDisk) {
  using Table = std::map<std::uint32_t, std::optional<std::vector<std::int64_t>>>;
  // Each entry is easy to lose in text: no list against an empty list, a key above the signed
  // 32-bit limit of 2147483647, and INT64_MAX, which has no exact double.
  const Table table{{1, std::nullopt}, {2, std::vector<std::int64_t>{}}, {4000000000u, {{INT64_MAX, INT64_MIN}}}};
  const auto file = std::make_shared<SaveFile>(SaveFile::PathOf("world.txt"));
  Workers::Run([file, table] {
    file->Save("table", table);
    file->Flush();
    file->Save("later", true);
  });
  bed.Step();

  const SaveFile reopened(file->Path());
  EXPECT_EQ(reopened.Load<Table>("table"), table);
  EXPECT_FALSE(reopened.Has("later"));
  EXPECT_EQ(reopened.Load("time", -1.0f), -1);
  EXPECT_THROW(reopened.Load<bool>("table"), DataError);
}

TEST_F(StorageTest, DamageIsAnErrorAndNeverReachesTheBackup) {
  SaveFile file(SaveFile::PathOf("players.txt"));
  EXPECT_FALSE(SaveFile::RestoreBackup(file.Path()));
  file.Save("health", 70);
  file.Flush();
  file.CreateBackup();
  for (const char* damage : {"", "{\"health\": 7", "[1]"}) {
    Files::Write(file.Path(), damage);
    EXPECT_THROW(SaveFile{file.Path()}, DataError) << damage;
    // The object still holds 70 in memory, yet the copy must be refused because the file on disk
    // is damaged. Otherwise the good backup would be replaced and the restore below could not
    // bring 70 back.
    EXPECT_THROW(file.CreateBackup(), DataError);
    ASSERT_TRUE(SaveFile::RestoreBackup(file.Path()));
    EXPECT_EQ(SaveFile(file.Path()).Load<int>("health"), 70);
    EXPECT_EQ(Files::Read(file.Path().string() + ".damaged"), damage);
  }
}

TEST_F(StorageTest, AFileThatHoldsNothingLeavesTheBackupAlone) {
  SaveFile file(SaveFile::PathOf("server.txt"));
  file.Save("zombies", false);
  file.Flush();
  file.CreateBackup();
  SaveFile fresh(file.Path(), SaveFile::Opening::startAfresh);
  fresh.Flush();
  EXPECT_EQ(Files::Read(file.Path()), "{}");
  // The file now holds just {}, so the older backup must stay. The false read below, against a
  // default of true, can only come from it.
  fresh.CreateBackup();
  ASSERT_TRUE(SaveFile::RestoreBackup(file.Path()));
  EXPECT_FALSE(SaveFile(file.Path()).Load("zombies", true));
}

TEST_F(StorageTest, OddValuesDoNotSpoilTheRestOfTheFile) {
  SaveFile file(SaveFile::PathOf("players.txt"));
  // Byte 0xff is not valid UTF-8 and JSON has no NaN, so either value could make the whole file
  // unreadable.
  file.Save("name", std::string("\xff\"\n"));
  file.Save("x", std::numeric_limits<float>::quiet_NaN());
  file.Save("health", 70);
  file.Flush();
  EXPECT_EQ(SaveFile(file.Path()).Load<int>("health"), 70);
}

TEST_F(StorageTest, FailedWritesAndEscapingNamesAreErrors) {
  Files::Write(UserFolder::PathOf("taken/file"), "x");
  EXPECT_THROW(Files::Write(UserFolder::PathOf("taken"), "y"), StorageError);
  EXPECT_THROW(Files::Read(UserFolder::PathOf("taken")), StorageError);
  EXPECT_THROW(UserFolder::PathOf("/etc/passwd"), StorageError);
  EXPECT_THROW(SaveFile::PathOf("../../x"), StorageError);
}

TEST_F(RestartTest, AFolderHasOneUserAtATimeAndKeepsItsPreferences) {
  BedPeer &first = bed.AddPeer("first"), &second = bed.AddPeer("second");
  first.Do([&] {
    UserFolder::Open(fixtures.Path());
    Preferences::SetInt("Sound", 57);
    Preferences::Flush();
    // Set after the flush, so removing the peer has to write it out.
    Preferences::SetString("Nickname", "Ann");
  });
  const Peer::Scope scope = second.Enter();
  EXPECT_THROW(UserFolder::Open(fixtures.Path()), StorageError);
  bed.RemovePeer(first);
  UserFolder::Open(fixtures.Path());
  EXPECT_EQ(Preferences::GetInt("Sound"), 57);
  EXPECT_EQ(Preferences::GetString("Nickname"), "Ann");
  EXPECT_EQ(Preferences::GetInt("Nickname", 3), 3);
}

TEST_F(StorageTest, DamagedPreferencesAreReportedAndStartAfresh) {
  Files::Write(UserFolder::PathOf("preferences.json"), "{oops");
  EXPECT_FALSE(Preferences::Has("Sound"));
  ExpectError("preferences.json");
}

}  // namespace
}  // namespace df
