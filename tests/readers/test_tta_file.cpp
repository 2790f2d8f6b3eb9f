/*
 * Checks TTTAfile against two tagged fixtures and against headers built in memory. The fixtures
 * check that the tag sizes are found, and that the bit rate leaves ID3v2, ID3v1 and APEv2 bytes
 * out. Built headers check zero channels or rate, a cut header, a wrong signature and an APEv2
 * footer claiming more than the file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "readers/tta_file.h"
#include "support/test_support.h"

namespace {

using test::LE16;
using test::LE32;

// Builds the 22-byte header: four signature bytes, then 2+2+2+4+4+4 bytes of little-endian fields.
std::string Header(uint16_t channels, uint16_t bits, uint32_t rate, uint32_t samples) {
  return "TTA1" + LE16(1) + LE16(channels) + LE16(bits) + LE32(rate) + LE32(samples) + LE32(0);
}

// Keeps the ReadHeader result apart from IsValid, because reading can succeed on a file that is
// not valid.
struct Read {
  test::TempDir dir;
  TTTAfile tta;
  bool result = false;
  explicit Read(const std::string& bytes) { result = tta.ReadHeader(dir.Write("t.tta", bytes)); }
};

// Files from ffmpeg, tagged by mutagen: ID3v2 and ID3v1 on one, APEv2 on
// the other. The bit rate leaves the tags out.
TEST(TTAfile, FilesFromFfmpeg) {
  TTTAfile tta;
  ASSERT_TRUE(tta.ReadHeader(test::Fixture("lossless/tagged.tta")));
  ASSERT_TRUE(tta.IsValid());
  EXPECT_EQ(tta.Channels, 2);
  EXPECT_EQ(tta.BitsPerSample, 16);
  EXPECT_EQ(tta.SampleRate, 8000u);
  EXPECT_DOUBLE_EQ(tta.Duration(), 0.5);
  EXPECT_GT(tta.ID3v2Size, 0);
  EXPECT_EQ(tta.TrailingTagsSize, 128);
  // The bytes left after taking the tags from the fixture's 4233 bytes, turned to bits and divided
  // by 0.5 s.
  EXPECT_DOUBLE_EQ(tta.BitRate(), (4233.0 - tta.ID3v2Size - 128) * 8 / 0.5);

  ASSERT_TRUE(tta.ReadHeader(test::Fixture("lossless/ape.tta")));
  ASSERT_TRUE(tta.IsValid());
  EXPECT_EQ(tta.Channels, 1);
  EXPECT_EQ(tta.SampleRate, 11025u);
  EXPECT_NEAR(tta.Duration(), 0.500045, 0.000001);
  EXPECT_EQ(tta.ID3v2Size, 0);
  EXPECT_GT(tta.TrailingTagsSize, 32);  // the APEv2 tag with its header
}

TEST(TTAfile, HeaderCases) {
  Read plain(Header(2, 24, 96000, 192000) + test::Fill(1000));
  ASSERT_TRUE(plain.tta.IsValid());
  EXPECT_DOUBLE_EQ(plain.tta.Duration(), 2.0);
  // With no tags, the 22 header bytes plus 1000 fill bytes count: 1022 × 8 / 2.0 s = 4088.
  EXPECT_DOUBLE_EQ(plain.tta.BitRate(), 1022 * 8 / 2.0);
  for (auto [channels, rate] : {std::pair<uint16_t, uint32_t>{0, 44100}, std::pair<uint16_t, uint32_t>{2, 0}}) {
    Read r(Header(channels, 16, rate, 1000));
    EXPECT_FALSE(r.tta.IsValid());
    EXPECT_EQ(r.tta.Duration(), 0);
    EXPECT_EQ(r.tta.BitRate(), 0);
  }
  // One byte short of the 22-byte header: the read succeeds, but the result is not valid.
  Read cut(Header(2, 16, 44100, 10).substr(0, 21));
  EXPECT_TRUE(cut.result);
  EXPECT_FALSE(cut.tta.IsValid());
  Read other("TTA2" + Header(2, 16, 44100, 10).substr(4));
  EXPECT_FALSE(other.tta.IsValid());
  // An APEv2 footer whose size exceeds the file counts as no tag.
  std::string footer = "APETAGEX" + LE32(2000) + LE32(0x7FFFFFFF) + LE32(1) + LE32(0) + test::Fill(8);
  Read bad_ape(Header(2, 16, 44100, 44100) + test::Fill(100) + footer);
  EXPECT_EQ(bad_ape.tta.TrailingTagsSize, 0);
}

}  // namespace
