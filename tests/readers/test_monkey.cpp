#include <gtest/gtest.h>

#include "readers/monkey.h"
#include "support/monkey_builder.h"
#include "support/test_support.h"

namespace {

using monkey::NewHeader;
using monkey::OldHeader;

TEST(MonkeyFile, OldLayout) {
  test::TempDir dir;
  TMonkeyFile ape;
  // 5501 bytes over a WAV file of 2489 stereo 16-bit samples (9956 + 44 bytes): 55.01 %.
  std::string header = OldHeader({.frames = 1, .final_samples = 2489});
  ASSERT_TRUE(ape.ReadHeader(dir.Write("a.ape", header + test::Fill(5501 - header.size()))));
  ASSERT_TRUE(ape.IsValid());
  EXPECT_EQ(ape.BitsPerSample(), 16);
  EXPECT_EQ(ape.Samples(), 2489);
  EXPECT_DOUBLE_EQ(ape.Duration(), 2489.0 / 44100);
  EXPECT_DOUBLE_EQ(ape.Ratio(), 55.01);
  EXPECT_EQ(ape.VersionText(), "3.97");
  EXPECT_EQ(ape.CompressionName(), "High");
  EXPECT_EQ(ape.ChannelModeName(), "Stereo");
  // Peak level and seek elements count only when their flags say so.
  EXPECT_EQ(ape.PeakLevel, 0u);
  EXPECT_EQ(ape.SeekElements, 0u);
  ASSERT_TRUE(ape.ReadHeader(dir.Write("b.ape", OldHeader({.flags = 0x14}))));
  EXPECT_EQ(ape.PeakLevel, 0x1234u);
  EXPECT_EQ(ape.SeekElements, 0x5678u);
}

// The bit rate is that of the compressed frames: tags, headers, seek table,
// stored WAV header and terminating bytes are left out. Every case holds
// one second of samples, so 12500 bytes of frames are 100 kbit/s.
TEST(MonkeyFile, BitRateCountsOnlyTheFrames) {
  test::TempDir dir;
  TMonkeyFile ape;
  const std::string frames = test::Fill(12500, 0x55);
  const std::string id3v1 = "TAG" + test::Fill(125);
  // Old layout: 32 header bytes, then (flags 0) one seek entry per frame
  // and the 44-byte WAV header; the 40 bytes OldHeader writes are the
  // first 40 of those 80.
  const std::string old_start = OldHeader({.frames = 1, .final_samples = 44100}) + test::Fill(40);
  // Peak level and seek count present (flags 0x14), two seek entries, and
  // no stored WAV header (flag 0x20): 32 + 4 + 4 + 8 bytes.
  const std::string flagged_start =
      OldHeader({.flags = 0x34, .frames = 1, .final_samples = 44100, .seek = 2}) + test::Fill(8);
  // Descriptor layout: descriptor (52), header (24), seek table (16), WAV
  // header (44) before the frames, 4 terminating bytes after them.
  std::string descriptor = "MAC " + test::LE16(3990) + test::LE16(0) + test::LE32(52) + test::LE32(24) +
                           test::LE32(16) + test::LE32(44) + test::LE32(12500) + test::LE32(0) + test::LE32(4) +
                           test::Fill(16);
  std::string header = test::LE16(2000) + test::LE16(0) + test::LE32(73728) + test::LE32(48000) + test::LE32(1) +
                       test::LE16(16) + test::LE16(2) + test::LE32(48000);
  const std::string new_start = descriptor + header + test::Fill(60);
  struct Case {
    const char* name;
    std::string bytes;
    int64_t audio_size;
    uint32_t kbps;
  } cases[] = {
      {"old layout", old_start + frames, 12500, 100},
      {"old layout with both tags after it", old_start + frames + test::ApeTagWithHeader() + id3v1, 12500, 100},
      {"old layout, flags for peak, seek count and WAV header", flagged_start + frames, 12500, 100},
      {"descriptor layout", new_start + frames + test::Fill(4), 12500, 100},
      {"descriptor layout with an APEv2 tag", new_start + frames + test::Fill(4) + test::ApeTagWithHeader(), 12500, 100},
      {"headers only", OldHeader({}), 0, 0},
      {"a seek table longer than the file", OldHeader({.flags = 0x10, .seek = 0x40000000}) + frames, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ape.ReadHeader(dir.Write("a.ape", c.bytes)));
    ASSERT_TRUE(ape.IsValid());
    EXPECT_DOUBLE_EQ(ape.Duration(), 1.0);
    EXPECT_EQ(ape.AudioSize, c.audio_size);
    EXPECT_EQ(ape.BitRate(), c.kbps);
  }
}

TEST(MonkeyFile, SamplesPerFrameAndBits) {
  test::TempDir dir;
  struct Case {
    uint16_t version, level, flags;
    uint32_t per_frame;
    int bits;
  } cases[] = {
      {3950, 2000, 0, 294912, 16}, {3979, 1000, 0, 294912, 16}, {3900, 1000, 0, 73728, 16},
      {3800, 4000, 0, 73728, 16},  {3800, 3000, 0, 9216, 16},   {3700, 4000, 0, 9216, 16},
      {3900, 3000, 0x1, 73728, 8},  {3900, 3000, 0x8, 73728, 24}, {3900, 3000, 0x9, 73728, 24},
  };
  TMonkeyFile ape;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(ape.ReadHeader(dir.Write("f.ape", OldHeader({.version = c.version, .level = c.level, .flags = c.flags,
                                                             .frames = 3, .final_samples = 10}))));
    EXPECT_EQ(ape.BlocksPerFrame(), c.per_frame);
    EXPECT_EQ(ape.BitsPerSample(), c.bits);  // the 24-bit flag wins over the 8-bit one
    EXPECT_EQ(ape.Samples(), static_cast<int64_t>(c.per_frame) * 2 + 10);
  }
}

TEST(MonkeyFile, Names) {
  test::TempDir dir;
  TMonkeyFile ape;
  struct Case {
    uint16_t level;
    const char* name;
  } levels[] = {{1000, "Fast"}, {2000, "Normal"}, {2500, "Normal"}, {3000, "High"},
                {4000, "Extra High"}, {5000, "Unknown"}, {0, "Unknown"}};
  for (const Case& c : levels) {
    ASSERT_TRUE(ape.ReadHeader(dir.Write("n.ape", OldHeader({.level = c.level}))));
    EXPECT_EQ(ape.CompressionName(), c.name) << c.level;
  }
  struct Channels {
    uint16_t count;
    const char* name;
  } channels[] = {{0, "Unknown"}, {1, "Mono"}, {2, "Stereo"}, {6, "6"}};
  for (const Channels& c : channels) {
    ASSERT_TRUE(ape.ReadHeader(dir.Write("c.ape", OldHeader({.channels = c.count}))));
    EXPECT_EQ(ape.ChannelModeName(), c.name);
    EXPECT_EQ(ape.IsValid(), c.count > 0);
  }
  ASSERT_TRUE(ape.ReadHeader(dir.Write("v.ape", OldHeader({.version = 3970}))));
  EXPECT_EQ(ape.VersionText(TNumberFormat{",", ""}), "3,97");
  ASSERT_TRUE(ape.ReadHeader(dir.Write("z.ape", OldHeader({.version = 0}))));
  EXPECT_EQ(ape.VersionText(), "");
}

TEST(MonkeyFile, DescriptorLayoutOfCurrentEncoders) {
  test::TempDir dir;
  TMonkeyFile ape;
  std::string bytes = NewHeader({});
  ASSERT_TRUE(ape.ReadHeader(dir.Write("new.ape", bytes + test::Fill(1000))));
  ASSERT_TRUE(ape.IsValid());
  EXPECT_EQ(ape.Version, 3990);
  EXPECT_EQ(ape.CompressionName(), "Normal");
  EXPECT_EQ(ape.BitsPerSample(), 24);
  EXPECT_EQ(ape.BlocksPerFrame(), 73728u);
  EXPECT_EQ(ape.Samples(), 73728 * 2 + 1000);
  EXPECT_DOUBLE_EQ(ape.Duration(), (73728.0 * 2 + 1000) / 48000);
  EXPECT_DOUBLE_EQ(ape.Ratio(), (bytes.size() + 1000.0) / ((73728.0 * 2 + 1000) * 2 * 3 + 44) * 100);
  EXPECT_EQ(ape.VersionText(), "3.99");

  // A descriptor that is longer than 52 bytes moves the header.
  std::string longer = NewHeader({.descriptor_bytes = 60});
  longer.insert(52, test::Fill(8, 0xEE));
  ASSERT_TRUE(ape.ReadHeader(dir.Write("long.ape", longer)));
  EXPECT_TRUE(ape.IsValid());
  EXPECT_EQ(ape.SampleRate, 48000);
}

TEST(MonkeyFile, DamagedAndCutHeaders) {
  test::TempDir dir;
  TMonkeyFile ape;
  std::string old_header = OldHeader({});
  std::string new_header = NewHeader({});
  EXPECT_FALSE(ape.ReadHeader(dir.Write("short.ape", old_header.substr(0, 39))));
  EXPECT_EQ(ape.Version, 0);
  EXPECT_FALSE(ape.ReadHeader(dir.Write("cut.ape", new_header.substr(0, 70))));
  EXPECT_FALSE(ape.IsValid());
  EXPECT_FALSE(ape.ReadHeader(dir.Write("far.ape", NewHeader({.descriptor_bytes = 0xFFFFFFF0}))));
  EXPECT_FALSE(ape.ReadHeader(dir.File("missing.ape")));
  // A descriptor too short to hold its own fields gives no values.
  EXPECT_TRUE(ape.ReadHeader(dir.Write("tiny.ape", NewHeader({.descriptor_bytes = 8}))));
  EXPECT_FALSE(ape.IsValid());
  EXPECT_TRUE(ape.ReadHeader(dir.Write("noid.ape", "MAX " + old_header.substr(4))));
  EXPECT_FALSE(ape.IsValid());
  EXPECT_EQ(ape.Duration(), 0);
  EXPECT_TRUE(ape.ReadHeader(dir.Write("norate.ape", OldHeader({.rate = -5}))));
  EXPECT_FALSE(ape.IsValid());
}

TEST(MonkeyFile, NoFramesGivesNoSamplesNotNegative) {
  test::TempDir dir;
  TMonkeyFile ape;
  for (int32_t frames : {0, -3}) {
    ASSERT_TRUE(ape.ReadHeader(dir.Write("0.ape", OldHeader({.frames = frames, .final_samples = 0}))));
    ASSERT_TRUE(ape.IsValid());
    EXPECT_EQ(ape.Samples(), 0);
    EXPECT_EQ(ape.Duration(), 0);
    EXPECT_GT(ape.Ratio(), 0);
  }
}

// 100000 frames of 294912 samples: far beyond 2^31 samples (about 185 hours).
TEST(MonkeyFile, LongFilesDoNotWrap) {
  test::TempDir dir;
  TMonkeyFile ape;
  ASSERT_TRUE(ape.ReadHeader(dir.Write("long.ape", OldHeader({.version = 3979, .frames = 100000, .final_samples = 0}))));
  EXPECT_EQ(ape.Samples(), 294912LL * 99999);
  EXPECT_DOUBLE_EQ(ape.Duration(), 294912.0 * 99999 / 44100);
  EXPECT_GT(ape.Ratio(), 0);
  EXPECT_LT(ape.Ratio(), 1e-6);
}

TEST(MonkeyFile, ReadsAfterAnID3v2Tag) {
  test::TempDir dir;
  TMonkeyFile ape;
  std::string id3v2 = "ID3" + test::Bytes({3, 0, 0, 0, 0, 0, 20}) + test::Fill(20);
  ASSERT_TRUE(ape.ReadHeader(dir.Write("tagged.ape", id3v2 + OldHeader({}))));
  EXPECT_TRUE(ape.IsValid());
  EXPECT_EQ(ape.ID3v2Size, 30);
  // A tag size beyond the file is no tag: the header is looked for at 0.
  std::string huge = "ID3" + test::Bytes({3, 0, 0, 0, 0x7F, 0, 0}) + OldHeader({});
  ASSERT_TRUE(ape.ReadHeader(dir.Write("huge.ape", huge)));
  EXPECT_FALSE(ape.IsValid());
}

}  // namespace
