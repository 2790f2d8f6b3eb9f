#include <gtest/gtest.h>

#include <cmath>

#include "readers/dsf_file.h"
#include "support/test_support.h"

namespace {

using test::LE32;
using test::LE64;

// The DSD and fmt chunks and a data chunk of n bytes; the metadata pointer as given.
std::string Dsf(uint32_t channels, uint32_t rate, uint64_t samples, uint64_t metadata, size_t n) {
  std::string fmt = "fmt " + LE64(52) + LE32(1) + LE32(0) + LE32(2) + LE32(channels) + LE32(rate) + LE32(1) +
                    LE64(samples) + LE32(4096) + LE32(0);
  std::string data = "data" + LE64(12 + n) + test::Fill(n, 0x69);
  return "DSD " + LE64(28) + LE64(28 + fmt.size() + data.size()) + LE64(metadata) + fmt + data;
}

struct Read {
  test::TempDir dir;
  TDSFfile dsf;
  bool result = false;
  explicit Read(const std::string& bytes) { result = dsf.ReadHeader(dir.Write("t.dsf", bytes)); }
};

// Built from bytes and tagged by mutagen (reported.txt); ffprobe counts
// whole blocks of 4096 bytes and gives 0.0596 s where the sample count says 0.05.
TEST(DSFfile, BuiltFileTaggedByMutagen) {
  TDSFfile dsf;
  ASSERT_TRUE(dsf.ReadHeader(test::Fixture("lossless/dsd64.dsf")));
  ASSERT_TRUE(dsf.IsValid());
  EXPECT_EQ(dsf.Channels, 2u);
  EXPECT_EQ(dsf.SampleRate, 2822400u);
  EXPECT_EQ(dsf.BitsPerSample, 1u);
  EXPECT_DOUBLE_EQ(dsf.Duration(), 0.05);
  EXPECT_DOUBLE_EQ(dsf.BitRate(), 5644800);
  std::string bytes = test::ReadAll(test::Fixture("lossless/dsd64.dsf"));
  ASSERT_GT(dsf.MetadataOffset, 0);
  EXPECT_EQ(bytes.substr(static_cast<size_t>(dsf.MetadataOffset), 3), "ID3");
}

TEST(DSFfile, HeaderCases) {
  Read plain(Dsf(1, 5644800, 5644800 * 2, 0, 64));
  ASSERT_TRUE(plain.dsf.IsValid());
  EXPECT_EQ(plain.dsf.MetadataOffset, -1);  // pointer 0: no tag
  EXPECT_DOUBLE_EQ(plain.dsf.Duration(), 2.0);
  EXPECT_DOUBLE_EQ(plain.dsf.BitRate(), 5644800);
  // A pointer to the last 10 bytes is kept; past the end, or to fewer bytes, it is not.
  std::string base = Dsf(2, 2822400, 100, 0, 64);
  uint64_t size = base.size();
  struct Case {
    uint64_t pointer;
    int64_t offset;
  } pointers[] = {{size - 10, static_cast<int64_t>(size - 10)}, {size - 9, -1}, {size, -1}, {uint64_t{1} << 63, -1},
                  {~uint64_t{0}, -1}};
  for (const Case& c : pointers) {
    Read r(Dsf(2, 2822400, 100, c.pointer, 64));
    EXPECT_EQ(r.dsf.MetadataOffset, c.offset) << c.pointer;
  }
  // Zero channels or rate: not valid, and nothing divides by them.
  for (auto [channels, rate] : {std::pair{0u, 2822400u}, std::pair{2u, 0u}}) {
    Read r(Dsf(channels, rate, 100, 0, 64));
    EXPECT_FALSE(r.dsf.IsValid());
    EXPECT_EQ(r.dsf.Duration(), 0);
    EXPECT_EQ(r.dsf.BitRate(), 0);
  }
  // Cut inside the fmt chunk, and not DSF.
  Read cut(base.substr(0, 60));
  EXPECT_TRUE(cut.result);
  EXPECT_FALSE(cut.dsf.IsValid());
  Read other("RIFF" + test::Fill(100));
  EXPECT_FALSE(other.dsf.IsValid());
}

}  // namespace
