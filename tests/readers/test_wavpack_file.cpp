#include <gtest/gtest.h>

#include <cmath>

#include "readers/wavpack_file.h"
#include "support/test_support.h"

namespace {

using test::Bytes;
using test::LE16;
using test::LE32;

constexpr uint32_t kStereo16At44100 = 0x1 | (9u << 23);

// A block: 32-byte header and body; block_size defaults to the real one.
std::string Block(uint32_t flags, uint32_t total, uint32_t samples, const std::string& body,
                  int64_t block_size = -1) {
  uint32_t size = block_size >= 0 ? static_cast<uint32_t>(block_size) : static_cast<uint32_t>(24 + body.size());
  return "wvpk" + LE32(size) + LE16(0x410) + Bytes({0, 0}) + LE32(total) + LE32(0) + LE32(samples) + LE32(flags) +
         LE32(0) + body;
}
// A metadata sub-block with a data of even or odd length.
std::string Sub(int id, const std::string& data) {
  std::string padded = data.size() % 2 ? data + '\0' : data;
  int flags = data.size() % 2 ? 0x40 : 0;
  return Bytes({id | flags, static_cast<int>(padded.size() / 2)}) + padded;
}

struct Read {
  test::TempDir dir;
  TWavPackFile wv;
  bool result = false;
  explicit Read(const std::string& bytes) { result = wv.ReadHeader(dir.Write("t.wv", bytes)); }
};

// Files from the wavpack tool: the figures wvunpack -s gave (reported.txt).
// The bit rate here leaves the tags out, so it is below wvunpack's for the
// tagged files.
TEST(WavPackFile, FilesFromTheWavpackTool) {
  struct Case {
    const char* file;
    bool hybrid, dsd;
    uint16_t channels;
    uint32_t block_rate;
    uint64_t native_rate;
    int bits;
    double duration;
    double kbps;
  } cases[] = {
      {"lossless.wv", false, false, 2, 44100, 44100, 16, 0.5, 164.16},
      {"hybrid.wv", true, false, 1, 8000, 8000, 16, 0.5, 22.08},
      {"six.wv", false, false, 6, 8000, 8000, 24, 0.25, 57.152},
      {"rate7000.wv", false, false, 2, 7000, 7000, 16, 0.5, 41.44},
      {"dsd.wv", false, true, 2, 352800, 2822400, 1, 0.05, 216.32},
  };
  TWavPackFile wv;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(wv.ReadHeader(test::Fixture(std::string("lossless/") + c.file)));
    ASSERT_TRUE(wv.IsValid());
    EXPECT_EQ(wv.Version, 0x410);
    EXPECT_EQ(wv.IsHybrid(), c.hybrid);
    EXPECT_EQ(wv.IsDSD(), c.dsd);
    EXPECT_EQ(wv.Channels, c.channels);
    EXPECT_EQ(wv.SampleRate, c.block_rate);
    EXPECT_EQ(wv.NativeRate(), c.native_rate);
    EXPECT_EQ(wv.BitsPerSample(), c.bits);
    EXPECT_NEAR(wv.Duration(), c.duration, 0.0001);
    EXPECT_NEAR(wv.BitRate() / 1000, c.kbps, 0.001);
  }
}

TEST(WavPackFile, HeaderFieldsAndSubBlocks) {
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
    uint16_t channels;
    uint32_t rate;
    int bits;
  } cases[] = {
      {"indexed rate, stereo 16", Block(kStereo16At44100, 44100, 100, ""), true, 2, 44100, 16},
      {"mono 24", Block(0x2 | 0x4 | (10u << 23), 48000, 100, ""), true, 1, 48000, 24},
      {"float", Block(0x3 | 0x80 | (13u << 23), 10, 10, ""), true, 2, 96000, 32},
      {"custom rate, 3 bytes", Block(0x1 | (15u << 23), 10, 10, Sub(0x27, Bytes({0x40, 0x1F, 0x00}))), true, 2, 8000, 16},
      {"custom rate, large sub-block form",
       Block(0x1 | (15u << 23), 10, 10, Bytes({0xA7, 2, 0, 0, 0x80, 0xBB, 0, 0})), true, 2, 48000, 16},
      {"custom rate missing", Block(0x1 | (15u << 23), 10, 10, ""), false, 2, 0, 0},
      {"channel info", Block(kStereo16At44100, 10, 10, Sub(0x0D, Bytes({8, 0xFF, 0}))), true, 8, 44100, 16},
      {"channel info, 12 bits", Block(kStereo16At44100, 10, 10, Sub(0x0D, Bytes({0x2B, 0, 0x01, 0, 0, 0}))), true, 300,
       44100, 16},
      {"zero channels", Block(kStereo16At44100, 10, 10, Sub(0x0D, Bytes({0}))), false, 0, 44100, 0},
      {"DSD shift too large", Block(0x80000000u | (12u << 23), 10, 10, Sub(0x0E, Bytes({20, 0}))), false, 2, 0, 0},
      {"sub-block past the body", Block(kStereo16At44100, 10, 10, Bytes({0x0D, 100, 6})), true, 2, 44100, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read r(c.bytes);
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.wv.IsValid(), c.valid);
    EXPECT_EQ(r.wv.Channels, c.channels);
    EXPECT_EQ(r.wv.SampleRate, c.rate);
    EXPECT_EQ(r.wv.BitsPerSample(), c.bits);
    EXPECT_TRUE(std::isfinite(r.wv.Duration()) && std::isfinite(r.wv.BitRate()));
  }
}

TEST(WavPackFile, BlocksWithoutSamplesAndBadSizes) {
  // Leading blocks without samples are walked past to the first with sound.
  std::string sound = Block(kStereo16At44100, 44100, 100, "");
  Read leading(Block(0x2 | (3u << 23), 0, 0, test::Fill(10)) + Block(0, 0, 0, "") + sound);
  ASSERT_TRUE(leading.wv.IsValid());
  EXPECT_EQ(leading.wv.SampleRate, 44100u);
  EXPECT_DOUBLE_EQ(leading.wv.Duration(), 1.0);
  // A zero block size (or one below the header) stops the walk: no sound block.
  for (uint32_t size : {0u, 8u, 23u}) {
    Read zero(Block(0, 0, 0, "", size) + sound);
    EXPECT_TRUE(zero.result);
    EXPECT_FALSE(zero.wv.IsValid()) << size;
  }
  // Also in the block with samples: the block is damaged, the file not valid.
  Read zero_sound(Block(kStereo16At44100, 44100, 100, "", 0));
  EXPECT_FALSE(zero_sound.wv.IsValid());
  // A block without samples claiming more than the file.
  Read beyond(Block(0, 0, 0, "", 0x7FFFFFFF) + sound);
  EXPECT_FALSE(beyond.wv.IsValid());
  // Unknown total: no duration, no bit rate, no division.
  Read unknown(Block(kStereo16At44100, 0xFFFFFFFF, 100, ""));
  EXPECT_TRUE(unknown.wv.IsValid());
  EXPECT_EQ(unknown.wv.TotalSamples, 0u);
  EXPECT_EQ(unknown.wv.BitRate(), 0);
  // Not WavPack, and a cut header.
  Read other("MAC " + test::Fill(60));
  EXPECT_FALSE(other.wv.IsValid());
  Read cut(sound.substr(0, 20));
  EXPECT_TRUE(cut.result);
  EXPECT_FALSE(cut.wv.IsValid());
}

TEST(WavPackFile, EveryCutOfARealFile) {
  std::string whole = test::ReadAll(test::Fixture("lossless/rate7000.wv"));
  test::TempDir dir;
  TWavPackFile wv;
  // Once the header and the rate sub-block are there, the file stays valid.
  bool was_valid = false;
  for (size_t len = 0; len <= whole.size(); len += len < 128 ? 1 : whole.size() / 100 + 1) {
    ASSERT_TRUE(wv.ReadHeader(dir.Write("cut.wv", whole.substr(0, len)))) << len;
    EXPECT_TRUE(wv.IsValid() || !was_valid) << len;
    EXPECT_EQ(wv.SampleRate == 7000, wv.IsValid()) << len;
    was_valid = wv.IsValid();
    EXPECT_TRUE(std::isfinite(wv.Duration()) && std::isfinite(wv.BitRate())) << len;
  }
  EXPECT_TRUE(was_valid);
}

}  // namespace
