// The templates a report offers: the shipped folder and the user's own,
// listed together, the user's copy winning on a name clash.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/engine/templates.h"
#include "report/report_test_support.h"

namespace {

using Names = std::vector<std::string>;

class TemplateFolders : public testing::Test {
 protected:
  void SetUp() override {
    shipped = dir.File("shipped/");
    user = dir.File("user/");
    std::filesystem::create_directories(shipped);
    std::filesystem::create_directories(user);
    dir.Write("shipped/album.htm", "shipped album");
    dir.Write("shipped/fields.htm", "shipped fields");
    dir.Write("user/ALBUM.HTM", "user album");
    dir.Write("user/mine.htm", "user mine");
    dir.Write("user/notes.txt", "not a template");
  }
  test::TempDir dir;
  std::string shipped, user;
};

TEST_F(TemplateFolders, ListedOnceSortedFromBothFolders) {
  EXPECT_EQ(ListTemplateFiles(std::vector<std::string>{user, shipped}), (Names{"album.htm", "fields.htm", "mine.htm"}));
  // A missing user folder (a user who made none) lists the shipped ones.
  EXPECT_EQ(ListTemplateFiles(std::vector<std::string>{dir.File("none/"), shipped}), (Names{"album.htm", "fields.htm"}));
}

TEST_F(TemplateFolders, TheFirstFolderHoldingTheNameWins) {
  const std::vector<std::string> folders = {user, shipped};
  struct TCase {
    std::string name, expected;
  };
  const TCase cases[] = {
      {"album.htm", user + "ALBUM.HTM"},  // the user's copy, whatever its letter case
      {"Fields.htm", shipped + "fields.htm"},
      {"mine.htm", user + "mine.htm"},
      {"missing.htm", ""},
      {dir.File("shipped/album.htm"), dir.File("shipped/album.htm")},  // a path is taken as it stands
  };
  for (const TCase& c : cases) EXPECT_EQ(FindTemplateFile(folders, c.name), c.expected) << c.name;
}

TEST_F(TemplateFolders, EngineListsTheUsersFolderFirstAndOnceAndGeneratesFromTheUsersCopy) {
  TReportEngine engine;
  test::PointEngineAt(engine, dir);
  engine.FTemplatesFolder = shipped;
  engine.FUserTemplatesFolder = shipped;
  EXPECT_EQ(engine.TemplateFolders(), (Names{shipped}));
  engine.FUserTemplatesFolder = "";
  EXPECT_EQ(engine.TemplateFolders(), (Names{shipped}));
  engine.FUserTemplatesFolder = user;
  EXPECT_EQ(engine.TemplateFolders(), (Names{user, shipped}));

  engine.FAudioFile.FileList = {test::TaggedTrack(dir, "01.mp3", {{"TIT2", "Dawn"}})};
  engine.FTemplateName = "album.htm";
  ASSERT_EQ(engine.BuildReport(TReportMode::Preview), TReportResult::Done);
  EXPECT_EQ(test::PageLines(test::ReadAll(dir.File("temp/album_preview.htm"))).front(), "user album");
}

}  // namespace
