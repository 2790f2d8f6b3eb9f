// The folder walk behind every front end: which entries become files, in
// which order, and how links, loops, odd files and unreadable folders end.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "toolkit/folder_walk.h"

namespace {

namespace fs = std::filesystem;

struct TWalkResult {
  std::vector<std::string> files;
  std::vector<std::string> unreadable;
};

TWalkResult Walk(const std::vector<std::string>& paths) {
  TWalkResult result;
  WalkPaths(paths, {[&](const std::string& file) {
                      result.files.push_back(file);
                      return true;
                    },
                    [&](const std::string& folder) { result.unreadable.push_back(folder); }});
  return result;
}

TEST(FolderWalk, NamedPathsInOrderFoldersRecursivelyInByteOrder) {
  test::TempDir dir;
  const std::string root = dir.Path().string();
  fs::create_directories(dir.Path() / "b-sub/inner");
  fs::create_directories(dir.Path() / "empty");
  for (const char* name : {"c.mp3", "a.mp3", "B.mp3", ".hidden.ogg", "b-sub/z.ogg", "b-sub/y.ogg", "b-sub/inner/x.flac",
                           "b-sub.mp3"})
    dir.Write(name, "x");
  // A named path that is no folder is handed on as it stands, even when
  // missing: the loader says what became of it.
  TWalkResult walked = Walk({dir.File("missing.flac"), root});
  EXPECT_EQ(walked.files,
            (std::vector<std::string>{dir.File("missing.flac"), root + "/.hidden.ogg", root + "/B.mp3", root + "/a.mp3",
                                      root + "/b-sub/inner/x.flac", root + "/b-sub/y.ogg", root + "/b-sub/z.ogg",
                                      root + "/b-sub.mp3", root + "/c.mp3"}));
  EXPECT_TRUE(walked.unreadable.empty());
  // One slash between folder and name, however the folder was spelled.
  EXPECT_EQ(Walk({root + "/b-sub/inner/"}).files, std::vector<std::string>{root + "/b-sub/inner/x.flac"});
  // A folder named twice is walked twice, as a file named twice is handed
  // on twice.
  EXPECT_EQ(Walk({root + "/b-sub/inner", root + "/b-sub/inner"}).files.size(), 2u);
}

TEST(FolderWalk, OnlyRegularFilesInsideFoldersAreHandedOn) {
  test::TempDir dir;
  const std::string root = dir.Path().string();
  dir.Write("song.mp3", "x");
  ASSERT_EQ(mkfifo(dir.File("pipe.mp3").c_str(), 0600), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = dir.File("socket.ogg");
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  fs::create_symlink("/dev/null", dir.Path() / "device.mp3");
  fs::create_symlink(dir.File("pipe.mp3"), dir.Path() / "link-to-pipe.mp3");
  fs::create_symlink(dir.File("gone.mp3"), dir.Path() / "dangling.mp3");
  fs::create_symlink(dir.File("song.mp3"), dir.Path() / "link-to-song.mp3");

  // Would block on the pipe if the walk opened it; it must not even try.
  EXPECT_EQ(Walk({root}).files, (std::vector<std::string>{root + "/link-to-song.mp3", root + "/song.mp3"}));
  close(sock);
}

TEST(FolderWalk, LinkedFoldersAreFollowedOnceAndLoopsEnd) {
  test::TempDir dir;
  const std::string root = dir.Path().string();
  fs::create_directories(dir.Path() / "music/disc");
  fs::create_directories(dir.Path() / "elsewhere");
  dir.Write("music/disc/a.mp3", "x");
  dir.Write("elsewhere/b.mp3", "x");
  // A link to a folder outside is walked; a link back to an ancestor, and a
  // second link to a folder already walked, are not walked again.
  fs::create_directory_symlink(dir.Path() / "elsewhere", dir.Path() / "music/linked");
  fs::create_directory_symlink(dir.Path() / "music", dir.Path() / "music/disc/up");
  fs::create_directory_symlink(dir.Path() / "music/disc", dir.Path() / "music/same-disc");
  EXPECT_EQ(Walk({root + "/music"}).files,
            (std::vector<std::string>{root + "/music/disc/a.mp3", root + "/music/linked/b.mp3"}));
  // A named link to a folder is walked as the folder.
  EXPECT_EQ(Walk({root + "/music/linked"}).files, std::vector<std::string>{root + "/music/linked/b.mp3"});
}

TEST(FolderWalk, TheConsumerCanEndTheWalkAtAnyFile) {
  test::TempDir dir;
  for (const char* name : {"1.mp3", "2.mp3", "3.mp3"}) dir.Write(name, "x");
  std::vector<std::string> seen;
  bool finished = WalkPaths({dir.Path().string(), dir.File("after.mp3")},
                            {[&](const std::string& file) {
                               seen.push_back(file);
                               return seen.size() < 2;
                             },
                             nullptr});
  EXPECT_FALSE(finished);
  EXPECT_EQ(seen, (std::vector<std::string>{dir.File("1.mp3"), dir.File("2.mp3")}));
  EXPECT_EQ(ListWalkedFiles({dir.Path().string()}).size(), 3u);
}

// The super-user reads every folder, so the walk runs as an ordinary user
// in a child process; the child's exit status carries the verdict.
TEST(FolderWalk, UnreadableFoldersAreSkippedAndTold) {
  test::TempDir dir;
  const std::string root = dir.Path().string();
  fs::create_directories(dir.Path() / "locked");
  fs::create_directories(dir.Path() / "open");
  dir.Write("locked/hidden.mp3", "x");
  dir.Write("open/seen.mp3", "x");
  fs::permissions(dir.Path() / "locked", fs::perms::none);
  fs::permissions(dir.Path(), fs::perms::all);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    TWalkResult walked = Walk({root});
    bool files_right = walked.files == std::vector<std::string>{root + "/open/seen.mp3"};
    bool told = walked.unreadable == std::vector<std::string>{root + "/locked"};
    _exit(files_right && told ? 0 : (files_right ? 1 : 2));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  fs::permissions(dir.Path() / "locked", fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not told, 2: wrong files, 3: could not drop privileges";
}

}  // namespace
