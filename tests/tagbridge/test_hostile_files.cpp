// Files that would hang, clobber or lock a careless reader or writer: named
// pipes, sparse files with a long zero tail, files of another owner, names
// at the length limit, and headers too large to be read back.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tagbridge/orva_tags.h"
#include "tagbridge/wma_test_util.h"

namespace fs = std::filesystem;
using namespace wmatest;

namespace {

// Runs call in a child process that an alarm ends after seconds: its result
// (0..255), or -1 when the child did not end by itself (it hung).
int InChild(unsigned seconds, const std::function<int()>& call) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(seconds);
    ::_exit(call());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int32_t RewriteOgg(const std::string& path, const char* name, const std::string& value) {
  OGG_BeginWriteTags();
  OGG_AddTag(name, value.c_str());
  return OGG_EndWriteTags(path.c_str());
}

std::vector<std::string> OggEntries(const std::string& path) {
  std::vector<std::string> out;
  OGG_BeginReadTags(path.c_str());
  const OggTagsInfo* tags = OGG_GetTagsInfo();
  const char* p = tags->Comments;
  for (int i = 0; p != nullptr && i < tags->Count; ++i) {
    out.emplace_back(p);
    p += out.back().size() + 1;
  }
  OGG_EndReadTags();
  return out;
}

// Sets one attribute and ends: 1 when both said so.
int SetWma(const std::string& path, const std::u16string& name, const std::string& value) {
  std::u16string wide = U(path);
  if (WMA_Begin(P(wide)) == 0) return 0;
  int set = WMA_SetTag(P(name), 1, reinterpret_cast<const uint8_t*>(value.data()), static_cast<uint16_t>(value.size()));
  int ended = WMA_End();
  return set == 1 && ended != 0 ? 1 : 0;
}

size_t EntriesIn(const fs::path& folder) { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }

// A named pipe is neither opened nor waited on, by a read or a write, when
// it stands where a music file is expected.
TEST(HostileFiles, ANamedPipeIsRefusedWithoutWaiting) {
  test::TempDir dir;
  const std::string ogg = dir.File("x.ogg");
  const std::string wma = dir.File("x.wma");
  ASSERT_EQ(::mkfifo(ogg.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(wma.c_str(), 0600), 0);
  EXPECT_EQ(InChild(10, [&] {
              OGG_BeginReadTags(ogg.c_str());
              int valid = OGG_GetHeaderInfo()->Valid;
              OGG_EndReadTags();
              return valid;
            }),
            0);
  EXPECT_EQ(InChild(10, [&] { return RewriteOgg(ogg, "TITLE", "x"); }), 0);
  EXPECT_EQ(InChild(10, [&] {
              std::u16string wide = U(wma);
              return WMA_Begin(P(wide)) != 0 ? 1 : 0;
            }),
            0);
}

// The last page is looked for near the end only: behind 64 GiB of zeros
// (a sparse file, nothing on disk) the play time comes from the nominal
// bit rate, and the read ends at once instead of reading the zeros.
TEST(HostileFiles, AnOggWithAHugeZeroTailIsTimedByItsNominalRate) {
  test::TempDir dir;
  const std::string path = dir.Write("tail.ogg", test::ReadAll(test::Fixture("ogg/tagged_stereo.ogg")));
  OGG_BeginReadTags(path.c_str());
  const int32_t nominal = OGG_GetHeaderInfo()->NominalBitrate;
  OGG_EndReadTags();
  ASSERT_GE(nominal, 1000);
  const int64_t size = static_cast<int64_t>(fs::file_size(path)) + (int64_t{64} << 30);
  if (::truncate(path.c_str(), size) != 0) GTEST_SKIP() << "no sparse file of 64 GiB here";
  const int64_t expected = size * 8 / nominal;
  EXPECT_EQ(InChild(60, [&] {
              OGG_BeginReadTags(path.c_str());
              const OggHeaderInfo& h = *OGG_GetHeaderInfo();
              int ok = h.Valid == 1 && h.Duration == expected;
              OGG_EndReadTags();
              return ok;
            }),
            1);
}

// A rewrite by another user (here root) keeps the file's owner, group and
// permissions, so its owner can still read it.
TEST(HostileFiles, ARewriteKeepsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  test::TempDir dir;
  const std::string ogg = dir.Write("song.ogg", test::ReadAll(test::Fixture("ogg/tagged_stereo.ogg")));
  const std::string wma = dir.Write("song.wma", test::ReadAll(test::Fixture("wma/tagged.wma")));
  for (const std::string& path : {ogg, wma}) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  }
  EXPECT_EQ(RewriteOgg(ogg, "TITLE", "new"), 1);
  EXPECT_EQ(SetWma(wma, u"WM/Mood", W(u"Calm")), 1);
  for (const std::string& path : {ogg, wma}) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u) << path;
    EXPECT_EQ(st.st_gid, 65534u) << path;
    EXPECT_EQ(st.st_mode & 07777, 0640u) << path;
  }
}

// A file whose name is as long as the file system allows is rewritten
// through a short temporary name.
TEST(HostileFiles, NamesAtTheLengthLimitAreRewritten) {
  test::TempDir dir;
  const std::string stem(251, 'n');
  const std::string ogg = dir.Write(stem + ".ogg", test::ReadAll(test::Fixture("ogg/mono.ogg")));
  ASSERT_EQ(RewriteOgg(ogg, "TITLE", "long"), 1);
  EXPECT_EQ(OggEntries(ogg), std::vector<std::string>{"TITLE=long"});
  fs::remove(ogg);

  const std::string wma = dir.Write(stem + ".wma", test::ReadAll(test::Fixture("wma/mono_notags.wma")));
  ASSERT_EQ(SetWma(wma, u"WM/Mood", W(u"Calm")), 1);
  const Attr* mood = nullptr;
  std::vector<Attr> list = List(wma);
  for (const Attr& a : list)
    if (a.Name == u"WM/Mood") mood = &a;
  ASSERT_NE(mood, nullptr);
  EXPECT_EQ(mood->Value, W(u"Calm"));
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// A comment header larger than a read gathers (64 MiB) would leave a file
// that no longer reads: the rewrite refuses it and changes nothing. A large
// one below the limit is written and reads back.
TEST(HostileFiles, AnOggCommentTooLargeToReadBackIsRefused) {
  test::TempDir dir;
  const std::string path = dir.Write("song.ogg", test::ReadAll(test::Fixture("ogg/mono.ogg")));
  const std::string before = test::ReadAll(path);
  EXPECT_EQ(RewriteOgg(path, "LYRICS", std::string(65u << 20, 'x')), 0);
  EXPECT_EQ(test::ReadAll(path), before);
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);

  const std::string large(4u << 20, 'y');
  ASSERT_EQ(RewriteOgg(path, "LYRICS", large), 1);
  EXPECT_EQ(OggEntries(path), std::vector<std::string>{"LYRICS=" + large});
}

// Attributes beyond what a read takes whole (a 64 MiB header) are refused
// one by one; those accepted are written, and the file stays writable.
TEST(HostileFiles, WmaAttributesBeyondWhatAReadTakesAreRefused) {
  test::TempDir dir;
  const std::string path = dir.Write("song.wma", test::ReadAll(test::Fixture("wma/mono_notags.wma")));
  const std::string value(65535, 'v');
  std::u16string wide = U(path);
  ASSERT_NE(WMA_Begin(P(wide)), 0);
  int accepted = 0;
  int refused = 0;
  for (int i = 0; i < 1100; ++i) {
    std::u16string name = U("WM/Blob" + std::to_string(i));
    int set = WMA_SetTag(P(name), 2, reinterpret_cast<const uint8_t*>(value.data()), static_cast<uint16_t>(value.size()));
    (set == 1 ? accepted : refused)++;
  }
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(refused, 0);
  ASSERT_NE(WMA_End(), 0);

  size_t blobs = 0;
  for (const Attr& a : List(path))
    if (a.Name.rfind(u"WM/Blob", 0) == 0 && a.Value == value) ++blobs;
  EXPECT_EQ(blobs, static_cast<size_t>(accepted));
  EXPECT_EQ(SetWma(path, u"WM/Mood", W(u"Calm")), 1) << "the file can still be written";
}

}  // namespace
