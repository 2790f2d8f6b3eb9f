// Where the program finds its shipped data and where it writes: beside
// itself in a build tree, share/velloran/ and the user's data folder for an
// installed copy (a prefix with bin/ and share/velloran/).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "support/test_support.h"
#include "toolkit/program_info.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object, then puts the
// old value back.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~TScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ProgramFolders : public testing::Test {
 protected:
  void TearDown() override { SetProgramPath(""); }
  test::TempDir dir_;
  std::string Folder(const std::string& name) const { return dir_.File(name) + "/"; }
};

TEST_F(ProgramFolders, BuildTreeKeepsEverythingBesideTheProgram) {
  fs::create_directories(dir_.Path() / "build/bin/Templates");
  TScopedEnv xdg("XDG_DATA_HOME", dir_.File("xdg").c_str());
  SetProgramPath(dir_.File("build/bin/velloran"));
  EXPECT_FALSE(IsInstalledCopy());
  EXPECT_EQ(DataFolder(), Folder("build/bin"));
  EXPECT_EQ(WritableFolder(), Folder("build/bin"));
  EXPECT_FALSE(fs::exists(dir_.Path() / "xdg")) << "a build tree made the user's data folder";
}

TEST_F(ProgramFolders, InstalledCopyReadsItsShareFolderAndWritesIntoTheUsersFolder) {
  // The prefix is writable here, as a user's own prefix would be: an
  // installed copy still writes nothing beside its binaries.
  fs::create_directories(dir_.Path() / "prefix/bin");
  fs::create_directories(dir_.Path() / "prefix/share/velloran/Templates");
  TScopedEnv xdg("XDG_DATA_HOME", dir_.File("xdg").c_str());
  SetProgramPath(dir_.File("prefix/bin/velloran"));
  EXPECT_TRUE(IsInstalledCopy());
  EXPECT_EQ(DataFolder(), Folder("prefix/share/velloran"));
  EXPECT_EQ(WritableFolder(), Folder("xdg/velloran"));
  EXPECT_TRUE(fs::is_directory(dir_.Path() / "xdg/velloran"));
}

TEST_F(ProgramFolders, UserDataFolderFollowsTheBaseDirectoryRules) {
  fs::create_directories(dir_.Path() / "home");
  TScopedEnv home("HOME", dir_.File("home").c_str());
  const std::string home_data = Folder("home/.local/share/velloran");
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, home_data},
      {"", home_data},
      {"relative/data", home_data},  // only an absolute path counts
      {dir_.File("xdg"), Folder("xdg/velloran")},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.value_or("(unset)"));
    TScopedEnv xdg("XDG_DATA_HOME", value ? value->c_str() : nullptr);
    EXPECT_EQ(UserDataFolder(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
  }
}

}  // namespace
