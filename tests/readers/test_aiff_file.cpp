#include <gtest/gtest.h>

#include <cmath>

#include "readers/aiff_file.h"
#include "support/test_support.h"

namespace {

using test::BE16;
using test::BE32;
using test::Bytes;

// An IFF chunk: identifier, big-endian size, body, a pad byte when odd.
std::string Chunk(const std::string& id, const std::string& body) {
  return id + BE32(static_cast<uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// 44100 as an 80-bit extended real: exponent 16383 + 15, mantissa 44100 << 48.
const std::string kRate44100 = Bytes({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});

std::string Comm(uint16_t channels, uint32_t frames, uint16_t bits, const std::string& rate = kRate44100) {
  return Chunk("COMM", BE16(channels) + BE32(frames) + BE16(bits) + rate);
}

std::string Form(const std::string& type, const std::string& chunks) {
  return "FORM" + BE32(static_cast<uint32_t>(chunks.size() + 4)) + type + chunks;
}

struct Read {
  test::TempDir dir;
  TAIFFfile aiff;
  bool result = false;
  explicit Read(const std::string& bytes) { result = aiff.ReadHeader(dir.Write("t.aif", bytes)); }
};

TEST(AIFFfile, FilesFromFfmpeg) {
  struct Case {
    const char* file;
    bool aifc;
    const char* compression;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    double duration;
  } cases[] = {
      {"pcm16.aiff", false, "", 2, 8000, 16, 0.5},
      {"pcm24.aif", false, "", 1, 22050, 24, 0.5},
      {"sowt.aifc", true, "sowt", 2, 8000, 16, 0.5},
      {"id3.aif", false, "", 1, 22050, 24, 0.5},
  };
  TAIFFfile aiff;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(aiff.ReadHeader(test::Fixture(std::string("lossless/") + c.file)));
    ASSERT_TRUE(aiff.IsValid());
    EXPECT_EQ(aiff.IsAIFC, c.aifc);
    EXPECT_EQ(aiff.CompressionType, c.compression);
    EXPECT_EQ(aiff.Channels, c.channels);
    EXPECT_EQ(aiff.SampleRate, c.rate);
    EXPECT_EQ(aiff.BitsPerSample, c.bits);
    EXPECT_NEAR(aiff.Duration(), c.duration, 0.0001);
    EXPECT_NEAR(aiff.BitRate(), double(c.rate) * c.channels * c.bits, 1);  // uncompressed
  }
  ASSERT_TRUE(aiff.ReadHeader(test::Fixture("lossless/pcm16.aiff")));
  EXPECT_EQ(aiff.Name, "Aiff Name");
  EXPECT_EQ(aiff.Author, "Aiff Author");
  EXPECT_EQ(aiff.Annotation, "Aiff Annotation");
  EXPECT_EQ(aiff.Copyright, "Aiff Copyright");
  EXPECT_TRUE(aiff.HasTextTags());
  EXPECT_EQ(aiff.ID3Offset, -1);
  // mutagen's ID3 chunk.
  ASSERT_TRUE(aiff.ReadHeader(test::Fixture("lossless/id3.aif")));
  EXPECT_FALSE(aiff.HasTextTags());
  std::string bytes = test::ReadAll(test::Fixture("lossless/id3.aif"));
  ASSERT_GT(aiff.ID3Offset, 0);
  EXPECT_EQ(bytes.substr(static_cast<size_t>(aiff.ID3Offset), 3), "ID3");
}

TEST(AIFFfile, ExtendedRates) {
  struct Case {
    const char* what;
    std::string bytes;
    uint32_t rate;
  } cases[] = {
      {"44100", kRate44100, 44100},
      {"8000", Bytes({0x40, 0x0B, 0xFA, 0, 0, 0, 0, 0, 0, 0}), 8000},
      {"2822400", Bytes({0x40, 0x14, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}), 2822400},
      {"11025.5 rounds", Bytes({0x40, 0x0C, 0xAC, 0x46, 0, 0, 0, 0, 0, 0}), 11026},
      {"4294967295", Bytes({0x40, 0x1E, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), 4294967295u},
      {"zero", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0},
      {"negative", Bytes({0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}), 0},
      {"infinity", Bytes({0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}), 0},
      {"not a number", Bytes({0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 1}), 0},
      // 1e4000 = 1.42... x 2^13287: far beyond a double, let alone a rate.
      {"1e4000", Bytes({0x73, 0xE6, 0xB5, 0x2A, 0x4B, 0x0D, 0x2F, 0x3E, 0x40, 0x00}), 0},
      {"2^32", Bytes({0x40, 0x1F, 0x80, 0, 0, 0, 0, 0, 0, 0}), 0},
      {"0.5", Bytes({0x3F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0}), 0},
      {"denormal", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), 0},
      {"too short", Bytes({0x40, 0x0E, 0xAC, 0x44}), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtendedToRate(c.bytes), c.rate) << c.what;
  // Through a file: a rate of 0 or infinity leaves the file invalid, with no
  // division by it.
  for (const Case& c : cases) {
    if (c.bytes.size() != 10) continue;
    Read r(Form("AIFF", Comm(2, 1000, 16, c.bytes) + Chunk("SSND", test::Fill(8 + 4000))));
    EXPECT_EQ(r.aiff.IsValid(), c.rate > 0) << c.what;
    EXPECT_TRUE(std::isfinite(r.aiff.Duration()) && std::isfinite(r.aiff.BitRate())) << c.what;
  }
}

TEST(AIFFfile, ChunkEdgeCases) {
  // AIFF-C: compression type and its Pascal-string name.
  Read aifc(Form("AIFC", Chunk("FVER", BE32(0xA2805140)) +
                             Chunk("COMM", BE16(1) + BE32(100) + BE16(16) + kRate44100 + "ulaw" + Bytes({7}) + "mu-law 2:1")));
  ASSERT_TRUE(aifc.aiff.IsValid());
  EXPECT_EQ(aifc.aiff.CompressionType, "ulaw");
  EXPECT_EQ(aifc.aiff.CompressionName, "mu-law ");
  // A name longer than its chunk is cut, not read past.
  Read long_name(Form("AIFC", Chunk("COMM", BE16(1) + BE32(100) + BE16(16) + kRate44100 + "NONE" + Bytes({200}) + "abc")));
  EXPECT_EQ(long_name.aiff.CompressionName, "abc");
  // Zero channels: not valid.
  Read mute(Form("AIFF", Comm(0, 100, 16)));
  EXPECT_FALSE(mute.aiff.IsValid());
  EXPECT_EQ(mute.aiff.Duration(), 0);
  // Odd text chunks are padded; the first ANNO counts.
  Read texts(Form("AIFF", Chunk("NAME", "Odd") + Chunk("ANNO", "One") + Chunk("ANNO", "Two") + Comm(2, 44100, 16)));
  EXPECT_TRUE(texts.aiff.IsValid());
  EXPECT_EQ(texts.aiff.Name, "Odd");
  EXPECT_EQ(texts.aiff.Annotation, "One");
  // SSND: its offset skips bytes before the samples, within the chunk.
  Read sound(Form("AIFF", Comm(1, 10, 16) + Chunk("SSND", BE32(4) + BE32(0) + test::Fill(24))));
  EXPECT_EQ(sound.aiff.SoundSize, 20);
  Read skip_all(Form("AIFF", Comm(1, 10, 16) + Chunk("SSND", BE32(0xFFFFFF00) + BE32(0) + test::Fill(24))));
  EXPECT_EQ(skip_all.aiff.SoundSize, 0);
  EXPECT_EQ(skip_all.aiff.BitRate(), 0);
  // A sound chunk claiming more than the file: cut, and the walk ends.
  Read streamed(Form("AIFF", Comm(1, 10, 16) + "SSND" + BE32(0x7FFFFFFF) + BE32(0) + BE32(0) + test::Fill(20) + Chunk("NAME", "Lost")));
  EXPECT_EQ(streamed.aiff.SoundSize, 20 + 8 + 4);
  EXPECT_EQ(streamed.aiff.Name, "");
  // Not AIFF.
  Read other(Form("8SVX", Comm(1, 10, 16)));
  EXPECT_TRUE(other.result);
  EXPECT_FALSE(other.aiff.IsValid());
}

TEST(AIFFfile, EveryCutOfARealFile) {
  std::string whole = test::ReadAll(test::Fixture("lossless/id3.aif"));
  test::TempDir dir;
  TAIFFfile aiff;
  for (size_t len = 0; len <= whole.size(); len += len < 128 ? 1 : whole.size() / 200 + 1) {
    ASSERT_TRUE(aiff.ReadHeader(dir.Write("cut.aif", whole.substr(0, len)))) << len;
    EXPECT_LE(aiff.SoundOffset + aiff.SoundSize, static_cast<int64_t>(len)) << len;
    EXPECT_LE(aiff.ID3Offset + aiff.ID3Size, static_cast<int64_t>(len)) << len;
    EXPECT_TRUE(std::isfinite(aiff.Duration())) << len;
  }
}

}  // namespace
