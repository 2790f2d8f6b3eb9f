#include <gtest/gtest.h>

#include <cmath>

#include "readers/wav_file.h"
#include "support/test_support.h"

namespace {

using test::LE16;
using test::LE32;

// A RIFF chunk: identifier, little-endian size, body, a pad byte when odd.
std::string Chunk(const std::string& id, const std::string& body) {
  return id + LE32(static_cast<uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
// The same with a size field that says something else than the body.
std::string ChunkClaiming(const std::string& id, uint32_t size, const std::string& body) {
  return id + LE32(size) + body;
}

std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return Chunk("fmt ", LE16(tag) + LE16(channels) + LE32(rate) + LE32(rate * align) + LE16(align) + LE16(bits));
}

std::string Riff(const std::string& chunks) { return "RIFF" + LE32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks; }

struct Read {
  test::TempDir dir;
  TWAVfile wav;
  bool result = false;
  explicit Read(const std::string& bytes) { result = wav.ReadHeader(dir.Write("t.wav", bytes)); }
};

// Files from ffmpeg: the figures ffprobe gave for them (reported.txt).
TEST(WAVfile, FilesFromFfmpeg) {
  struct Case {
    const char* file;
    const char* format;
    bool extensible;
    bool rf64;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    double duration;
    double bit_rate;  // of the data chunk
  } cases[] = {
      {"pcm16.wav", "PCM", false, false, 2, 8000, 16, 0.5, 256000},
      {"pcm24.wav", "PCM", true, false, 1, 11025, 24, 0.500045, 264600},
      {"float.wav", "IEEE float", true, false, 2, 8000, 32, 0.5, 512000},
      {"six.wav", "PCM", true, false, 6, 8000, 16, 0.25, 768000},
      {"rf64.wav", "PCM", false, true, 1, 8000, 16, 0.5, 128000},
      {"info.wav", "PCM", false, false, 1, 8000, 16, 0.5, 128000},
  };
  TWAVfile wav;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(wav.ReadHeader(test::Fixture(std::string("lossless/") + c.file)));
    ASSERT_TRUE(wav.IsValid());
    EXPECT_EQ(wav.FormatName(), c.format);
    EXPECT_EQ(wav.Extensible, c.extensible);
    EXPECT_EQ(wav.IsRF64, c.rf64);
    EXPECT_EQ(wav.Channels, c.channels);
    EXPECT_EQ(wav.SampleRate, c.rate);
    EXPECT_EQ(wav.BitsPerSample, c.bits);
    EXPECT_NEAR(wav.Duration(), c.duration, 0.0001);
    EXPECT_NEAR(wav.BitRate(), c.bit_rate, 1);
    EXPECT_EQ(wav.ID3Offset, -1);
  }
}

TEST(WAVfile, InfoTextsAndId3Chunk) {
  TWAVfile wav;
  ASSERT_TRUE(wav.ReadHeader(test::Fixture("lossless/info.wav")));
  const TRiffInfo& i = wav.Info;
  EXPECT_TRUE(i.Exists);
  EXPECT_EQ(i.Title, "Info Title");
  EXPECT_EQ(i.Artist, "Info Artist");
  EXPECT_EQ(i.Album, "Info Album");
  EXPECT_EQ(i.Year, "2021");
  EXPECT_EQ(i.Genre, "Folk");
  EXPECT_EQ(i.Comment, "Info Comment");
  EXPECT_EQ(i.Track, "7");  // ffmpeg writes the track as IPRT
  EXPECT_EQ(i.Copyright, "(C) Info");  // odd length: its chunk is padded

  // mutagen's id3 chunk after the data; the INFO texts are still read.
  ASSERT_TRUE(wav.ReadHeader(test::Fixture("lossless/id3.wav")));
  EXPECT_TRUE(wav.IsValid());
  EXPECT_EQ(wav.Info.Title, "Info Title");
  ASSERT_GT(wav.ID3Offset, wav.DataOffset);
  std::string bytes = test::ReadAll(test::Fixture("lossless/id3.wav"));
  EXPECT_EQ(bytes.substr(static_cast<size_t>(wav.ID3Offset), 3), "ID3");
  EXPECT_EQ(wav.ID3Offset + wav.ID3Size + wav.ID3Size % 2, static_cast<int64_t>(bytes.size()));  // padded
}

TEST(WAVfile, InfoTextForms) {
  std::string pcm = Fmt(1, 1, 8000, 16) + Chunk("data", test::Fill(16));
  struct Case {
    const char* what;
    std::string list;
    std::string title, track;
  } cases[] = {
      {"ITRK wins over IPRT", Chunk("IPRT", std::string("4\0", 2)) + Chunk("ITRK", std::string("5\0", 2)), "", "5"},
      {"Windows-1252 text, trailing blanks", Chunk("INAM", "Caf\xE9  \0"), "Caf\xC3\xA9", ""},
      {"UTF-8 kept, cut at the zero", Chunk("INAM", std::string("\xC3\xA9t\xC3\xA9\0junk", 10)), "\xC3\xA9t\xC3\xA9", ""},
      {"unknown texts ignored", Chunk("ISFT", "Lavf") + Chunk("INAM", "T"), "T", ""},
      {"text claiming more than the list", Chunk("INAM", "A") + ChunkClaiming("IART", 500, "B"), "A", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list before the data, so that a runaway walk would lose the data.
    Read r(Riff(Chunk("LIST", "INFO" + c.list) + pcm));
    ASSERT_TRUE(r.result);
    EXPECT_TRUE(r.wav.IsValid());
    EXPECT_EQ(r.wav.Info.Title, c.title);
    EXPECT_EQ(r.wav.Info.Track, c.track);
  }
  // A LIST of another type holds no texts.
  Read adtl(Riff(Chunk("LIST", "adtl" + Chunk("INAM", "No")) + pcm));
  EXPECT_FALSE(adtl.wav.Info.Exists);
  EXPECT_EQ(adtl.wav.Info.Title, "");
}

TEST(WAVfile, SizesAreCheckedAgainstTheFile) {
  std::string fmt = Fmt(1, 2, 8000, 16);
  // Streamed: the data size is a placeholder; what the file holds counts.
  Read streamed(Riff(fmt + ChunkClaiming("data", 0xFFFFFFFF, test::Fill(8000))));
  ASSERT_TRUE(streamed.wav.IsValid());
  EXPECT_EQ(streamed.wav.DataSize, 8000);
  EXPECT_DOUBLE_EQ(streamed.wav.Duration(), 0.25);
  // An odd chunk before the data is padded to an even length.
  Read odd(Riff(Chunk("junk", "abc") + fmt + Chunk("data", test::Fill(40))));
  EXPECT_TRUE(odd.wav.IsValid());
  EXPECT_EQ(odd.wav.DataSize, 40);
  // A chunk claiming more than the file ends the walk: the data after it is not found.
  Read oversized(Riff(fmt + ChunkClaiming("junk", 0x7FFFFFF0, "xx") + Chunk("data", test::Fill(40))));
  ASSERT_TRUE(oversized.result);
  EXPECT_FALSE(oversized.wav.IsValid());
  // fmt shorter than 16 bytes is no format.
  Read short_fmt(Riff(Chunk("fmt ", LE16(1) + LE16(2) + LE32(8000)) + Chunk("data", test::Fill(4))));
  EXPECT_FALSE(short_fmt.wav.HasFormat);
  EXPECT_FALSE(short_fmt.wav.IsValid());
}

TEST(WAVfile, ZeroRateOrChannelsIsNotValidAndDividesByNothing) {
  struct Case {
    uint16_t tag, channels;
    uint32_t rate;
    uint16_t bits;
  } cases[] = {{1, 0, 8000, 16}, {1, 2, 0, 16}, {1, 2, 8000, 0}, {0x11, 1, 8000, 4}, {0x55, 2, 0, 0}};
  for (const Case& c : cases) {
    Read r(Riff(Fmt(c.tag, c.channels, c.rate, c.bits) + Chunk("data", test::Fill(64))));
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.wav.IsValid(), c.channels > 0 && c.rate > 0);
    EXPECT_TRUE(std::isfinite(r.wav.Duration()));
    EXPECT_TRUE(std::isfinite(r.wav.BitRate()));
    EXPECT_GE(r.wav.Duration(), 0);
  }
  // Zero bits: no block size, no fact chunk, no byte rate: the duration is unknown.
  Read none(Riff(Chunk("fmt ", LE16(1) + LE16(2) + LE32(8000) + LE32(0) + LE16(0) + LE16(0)) + Chunk("data", test::Fill(64))));
  EXPECT_TRUE(none.wav.IsValid());
  EXPECT_EQ(none.wav.Samples(), 0u);
  EXPECT_EQ(none.wav.BitRate(), 0);
  // A compressed format takes its length from the fact chunk.
  Read fact(Riff(Fmt(0x11, 1, 8000, 4) + Chunk("fact", LE32(16000)) + Chunk("data", test::Fill(64))));
  EXPECT_EQ(fact.wav.FormatName(), "IMA ADPCM");
  EXPECT_DOUBLE_EQ(fact.wav.Duration(), 2.0);
  TWAVfile other;
  other.FormatTag = 0x1234;
  EXPECT_EQ(other.FormatName(), "format 0x1234");
}

TEST(WAVfile, RF64TakesTheDataSizeFromDs64) {
  std::string fmt = Fmt(1, 1, 8000, 16);
  auto rf64 = [&](const std::string& first) {
    return "RF64" + LE32(0xFFFFFFFF) + "WAVE" + first + fmt + ChunkClaiming("data", 0xFFFFFFFF, test::Fill(1600));
  };
  auto ds64 = [](uint64_t data_size) {
    return Chunk("ds64", test::LE64(0) + test::LE64(data_size) + test::LE64(0) + LE32(0));
  };
  Read exact(rf64(ds64(1600)));
  ASSERT_TRUE(exact.wav.IsValid());
  EXPECT_TRUE(exact.wav.IsRF64);
  EXPECT_DOUBLE_EQ(exact.wav.Duration(), 0.1);
  // A ds64 size larger than the file is cut to it, as is a plain placeholder
  // size without a ds64 chunk.
  Read beyond(rf64(ds64(uint64_t{1} << 40)));
  EXPECT_EQ(beyond.wav.DataSize, 1600);
  Read without(rf64(""));
  EXPECT_FALSE(without.wav.IsRF64);
  EXPECT_EQ(without.wav.DataSize, 1600);
  // A ds64 size smaller than the data counts: the rest is something else.
  Read smaller(rf64(ds64(800)));
  EXPECT_EQ(smaller.wav.DataSize, 800);
}

TEST(WAVfile, NotWavAndEveryCutOfARealFile) {
  Read not_wav("RIFF" + LE32(4) + "AVI ");
  EXPECT_TRUE(not_wav.result);
  EXPECT_FALSE(not_wav.wav.IsValid());
  Read empty("");
  EXPECT_TRUE(empty.result);
  EXPECT_FALSE(empty.wav.IsValid());
  TWAVfile wav;
  EXPECT_FALSE(wav.ReadHeader(test::TempDir().File("missing.wav")));

  std::string whole = test::ReadAll(test::Fixture("lossless/id3.wav"));
  test::TempDir dir;
  for (size_t len = 0; len <= whole.size(); len += len < 128 ? 1 : whole.size() / 200 + 1) {
    ASSERT_TRUE(wav.ReadHeader(dir.Write("cut.wav", whole.substr(0, len)))) << len;
    EXPECT_LE(wav.DataOffset + wav.DataSize, static_cast<int64_t>(len)) << len;
    EXPECT_LE(wav.ID3Offset + wav.ID3Size, static_cast<int64_t>(len)) << len;
    EXPECT_TRUE(std::isfinite(wav.Duration())) << len;
  }
}

}  // namespace
