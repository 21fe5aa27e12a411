/*
 * Checks which jobs a bake runs again, by changing small files in a temporary folder and reading
 * the counts and errors that Bake returns. Run bakes two copies and then a book made from copy a
 * alone. Between runs the tests alter inputs, outputs or options, so each count depends on the
 * runs before it.
 */
#include "bake/baker.h"

#include <gmock/gmock.h>

#include <thread>

#include "testbed/temp_folder.h"

namespace df {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Copies each note, and in a later stage binds the copies into a book.
class BakerTest : public testing::Test {
 protected:
  BakerTest() {
    root.Write("code/copy.cpp", "1");
    root.Write("data/notes/a.txt", "A");
    root.Write("data/notes/b.txt", "B");
  }

  std::vector<BakeJob> ListCopies(const BakeFolders& folders) const {
    std::vector<BakeJob> jobs;
    for (const std::string& name : folders.List("notes", ".txt")) {
      jobs.push_back({"copies/" + name, [name, this](JobFiles& files) {
                        std::this_thread::sleep_for(effort);
                        files.Write("copies/" + name, files.Read("notes/" + name + ".txt"));
                      }});
    }
    return jobs;
  }

  BakeResult Run() const {
    const BakeJob book{"book", [](JobFiles& files) { files.Write("book", files.Read("copies/a") + "!"); }};
    // The book is listed before the copies it reads, so the stages have to set the order. Its
    // `false` leaves it out of a bake with serverOnly, while a change under "code" redoes the
    // copies.
    const BakeStep steps[] = {
        {"book", BakeStage::pictures, false, {}, [&](const BakeFolders&) { return std::vector{book}; }},
        {"copies", BakeStage::models, true, {"code"}, [&](const BakeFolders& folders) { return ListCopies(folders); }}};
    return Bake(steps, options);
  }

  TempFolder root;
  BakeOptions options{{root.Path() / "data", root.Path() / "assets"}, root.Path()};
  std::chrono::milliseconds effort{0};
};

TEST_F(BakerTest, RedoesOnlyWhatChanged) {
  EXPECT_EQ(Run().baked, 3);
  EXPECT_EQ(Run().baked, 0);

  root.Write("data/notes/a.txt", "new");
  // Copy a and the book are redone; copy b has the same input as before.
  EXPECT_EQ(Run().baked, 2);
  EXPECT_EQ(options.folders.Read("book"), "new!");

  root.Write("code/copy.cpp", "2");
  EXPECT_EQ(Run().baked, 2) << "the copies come out the same, so the book stays";

  // A missing output is made again even though its inputs are unchanged.
  std::filesystem::remove(options.folders.assets / "book");
  EXPECT_EQ(Run().baked, 1);
}

TEST_F(BakerTest, RemovesWhatNoJobMakesButKeepsWhatWasOnlySkipped) {
  Run();
  std::filesystem::remove(options.folders.data / "notes/b.txt");
  root.Write("data/notes/a.txt", "new");
  options.serverOnly = true;
  // Only copy a is baked. The book is skipped, so it keeps its old text, while copy b is deleted
  // because its note is gone and no job makes it.
  EXPECT_EQ(Run().baked, 1);
  EXPECT_FALSE(options.folders.Exists("copies/b"));
  EXPECT_EQ(options.folders.Read("book"), "A!");
}

TEST_F(BakerTest, AFailedJobNamesTheFileAndRunsAgain) {
  options.filters = {"book"};
  // The filter holds back the copies, so the book has nothing to read. The failure isn't
  // remembered as done: the next run bakes all three.
  EXPECT_THAT(Run().errors, ElementsAre(HasSubstr("book: copies/a")));
  options.filters.clear();
  EXPECT_EQ(Run().baked, 3);
}

TEST_F(BakerTest, AnotherCheckoutTakesSlowResultsFromTheCacheWhenItsInputsMatch) {
  // The delay makes the copies slow enough to be kept in the cache.
  effort = std::chrono::milliseconds(200);
  options.cache = root.Path() / "cache";
  options.serverOnly = true;
  Run();
  options.folders.assets = root.Path() / "other";
  root.Write("data/notes/b.txt", "changed");
  // The new assets folder starts empty. Copy a comes from the cache, but the note for b has
  // changed, so that one is baked.
  EXPECT_EQ(Run().restored, 1);
  EXPECT_EQ(options.folders.Read("copies/a"), "A");
  EXPECT_EQ(options.folders.Read("copies/b"), "changed");
}

}  // namespace
}  // namespace df
