// FLAC and Speex in Ogg: the files flac and speexenc made (figures from
// reported.txt), loaded as the tracklist loads them, and streams built with
// libogg for the damaged and unusual cases.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "audiofile/audio_file.h"
#include "toolkit/file_io.h"
#include "readers/ogg_flac_file.h"
#include "readers/speex_file.h"
#include "support/test_support.h"

namespace {

class OggCodecs : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_ALL, "C"); }

  bool Load(const std::string& path) {
    audio.FileName = path;
    return audio.LoadFile();
  }

  TAudioFile audio;
};

// Each file by the codec of its first packet, whatever its Ogg extension.
// Rate, channels and bits exact; bit rate near ffprobe's audio packet bytes
// over mutagen's length: the reader counts the pages those packets travel
// in, which add 1 % to FLAC's large packets and 4 to 5 % to Speex's packets
// of some 40 bytes. The play time in whole seconds from mutagen's length.
TEST_F(OggCodecs, StreamValuesOfTheFilesTheEncodersMade) {
  struct Case {
    const char* name;
    TAudioType type;
    const char* encoder;
    const char* channels;
    uint32_t rate, bits;
    double packet_bytes, length, tolerance;
  } cases[] = {
      {"oggcodecs/tagged.oga", atOGG, "FLAC 16 bit, ", "Stereo", 44100, 16, 113336, 1.5, 0.03},
      {"oggcodecs/flac24_in.ogg", atOGG, "FLAC 24 bit, ", "Mono", 96000, 24, 22755, 0.8, 0.03},
      {"oggcodecs/tagged.spx", atSpeex, "Speex 1.2.1, wideband", "Mono", 16000, 0, 5772, 2.2, 0.06},
      {"oggcodecs/narrow_stereo.spx", atSpeex, "Speex 1.2.1, narrowband", "Stereo", 8000, 0, 2928, 1.2, 0.06},
      {"oggcodecs/speex_in.ogg", atOGG, "Speex 1.2.1, wideband", "Mono", 16000, 0, 7770, 2.2, 0.06},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Load(test::Fixture(c.name)));
    const TMpegTotal& s = audio.Stream;
    EXPECT_TRUE(s.Valid);
    EXPECT_EQ(audio.FileType, c.type);
    EXPECT_TRUE(s.Encoder.starts_with(c.encoder)) << s.Encoder;
    EXPECT_EQ(s.ChannelMode, c.channels);
    EXPECT_EQ(s.SampleRate, c.rate);
    EXPECT_EQ(s.BitsPerSample, c.bits);
    double kbps = c.packet_bytes * 8 / c.length / 1000;
    EXPECT_NEAR(s.BitRate, kbps, kbps * c.tolerance);
    EXPECT_EQ(s.Duration, static_cast<uint32_t>(std::lround(c.length)));
  }
}

TEST_F(OggCodecs, TagsTheEncodersWrote) {
  ASSERT_TRUE(Load(test::Fixture("oggcodecs/tagged.oga")));
  EXPECT_EQ(audio.Tags.Title, "Ogg FLAC Tïtle");
  EXPECT_EQ(audio.Tags.Artist, "Ogg FLAC Artist");
  EXPECT_EQ(audio.Tags.Album, "Ogg FLAC Album");
  EXPECT_EQ(audio.Tags.Year, "2021");
  EXPECT_EQ(audio.Tags.TrackText, "3/12");
  EXPECT_EQ(audio.Tags.TrackNumber, 3);
  EXPECT_EQ(audio.Tags.Genre, "Ambient");
  EXPECT_EQ(audio.Tags.Comment, "From flac");
  EXPECT_EQ(audio.Tags.Composer, "Ogg Composer");
  EXPECT_TRUE(audio.Tags.HasTagV1);  // the file's own tag, as for Vorbis
  EXPECT_TRUE(audio.Tags.TagVersion.starts_with("reference libFLAC")) << audio.Tags.TagVersion;
  ASSERT_TRUE(audio.Tags.HasPicture);
  std::string png = test::ReadAll(test::Fixture("mpeg/cover.png"));
  EXPECT_TRUE(audio.Tags.PictureData.ends_with(png));

  ASSERT_TRUE(Load(test::Fixture("oggcodecs/tagged.spx")));
  EXPECT_EQ(audio.Tags.Title, "Speex Title");
  EXPECT_EQ(audio.Tags.Artist, "Speex Artist");
  EXPECT_EQ(audio.Tags.Album, "Speex Album");
  EXPECT_EQ(audio.Tags.Year, "2019");
  EXPECT_EQ(audio.Tags.TrackNumber, 5);
  EXPECT_TRUE(audio.Tags.TagVersion.starts_with("Encoded with Speex")) << audio.Tags.TagVersion;
  EXPECT_FALSE(audio.Tags.HasPicture);

  ASSERT_TRUE(Load(test::Fixture("oggcodecs/flac24_in.ogg")));
  EXPECT_EQ(audio.Tags.Title, "");
}

// ---- Built streams ---------------------------------------------------------

// The first packet of FLAC in Ogg: mapping 1.0, the header packet count,
// "fLaC" and a STREAMINFO of the given values.
std::string FlacHead(uint32_t rate, uint8_t channels, uint8_t bits, uint64_t samples, uint16_t headers = 1) {
  std::string info = test::Fill(10);  // block and frame size limits
  uint64_t packed = (static_cast<uint64_t>(rate) << 44) | (static_cast<uint64_t>(channels - 1) << 41) |
                    (static_cast<uint64_t>(bits - 1) << 36) | samples;
  info += test::BE64(packed) + test::Fill(16);  // then the MD5 sum
  return "\x7F" "FLAC" + std::string("\x01\x00", 2) + test::BE16(headers) + "fLaC" + std::string("\x00\x00\x00\x22", 4) + info;
}

std::string FlacComments(const std::vector<std::string>& entries, bool last = true) {
  std::string block = test::CommentBlock("built", entries);
  return std::string(1, static_cast<char>(last ? 0x84 : 0x04)) + test::BE32(static_cast<uint32_t>(block.size())).substr(1) +
         block;
}

std::string SpeexHead(uint32_t rate, uint32_t channels, int32_t bit_rate = -1, uint32_t mode = 1) {
  std::string version = "1.2.1" + test::Fill(15);
  return "Speex   " + version + test::LE32(1) + test::LE32(80) + test::LE32(rate) + test::LE32(mode) + test::LE32(4) +
         test::LE32(channels) + test::LE32(static_cast<uint32_t>(bit_rate)) + test::LE32(320) + test::LE32(0) +
         test::LE32(1) + test::LE32(0) + test::Fill(8);
}

TOggFlacFile ReadOggFlac(const std::string& bytes, bool* read = nullptr) {
  test::TempDir dir;
  TFile file;
  TOggFlacFile ogg;
  bool ok = file.Open(dir.Write("built.oga", bytes)) && ogg.ReadHeader(file);
  if (read != nullptr) *read = ok;
  return ogg;
}

TSpeexFile ReadSpeex(const std::string& bytes) {
  test::TempDir dir;
  TFile file;
  TSpeexFile speex;
  EXPECT_TRUE(file.Open(dir.Write("built.spx", bytes)) && speex.ReadHeader(file));
  return speex;
}

TEST(OggFlacFile, BuiltStreams) {
  struct Case {
    const char* what;
    std::string bytes;
    bool read, valid;
    double duration;
    const char* title;
  } cases[] = {
      {"sample count in STREAMINFO",
       test::OggPages({{FlacHead(44100, 2, 16, 88200)}, {FlacComments({"TITLE=Built"})}, {"\xFF\xF8" + test::Fill(900), 88200}}),
       true, true, 2.0, "Built"},
      // An encoder that could not seek back leaves the count at 0.
      {"sample count from the last granule",
       test::OggPages({{FlacHead(48000, 1, 24, 0)}, {FlacComments({})}, {"\xFF\xF8" + test::Fill(900), 72000}}), true,
       true, 1.5, ""},
      {"no count and no granule", test::OggPages({{FlacHead(48000, 1, 24, 0)}, {FlacComments({})}}), true, false, 0, ""},
      // A header count of 0 means unknown: the blocks run to the one marked last.
      {"header count not known",
       test::OggPages({{FlacHead(8000, 1, 8, 8000, 0)}, {FlacComments({"TITLE=First"}, false)},
                       {FlacComments({"TITLE=Second"})}, {"\xFF\xF8" + test::Fill(100), 8000}}),
       true, true, 1.0, "First"},
      {"zero sample rate", test::OggPages({{FlacHead(0, 2, 16, 1000)}, {FlacComments({})}}), true, false, 0, ""},
      {"first packet cut short", test::OggPages({{FlacHead(44100, 2, 16, 88200).substr(0, 30)}}), false, false, 0, ""},
      {"a Vorbis stream", test::OggPages({{"\x01vorbis" + test::Fill(23)}}), false, false, 0, ""},
      {"comment block with a count beyond its bytes",
       test::OggPages({{FlacHead(44100, 2, 16, 44100)},
                       {std::string("\x84\x00\x00\x10", 4) + test::LE32(1) + "v" + test::LE32(0xFFFFFFF0u) + test::Fill(3)}}),
       true, true, 1.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool read = false;
    TOggFlacFile ogg = ReadOggFlac(c.bytes, &read);
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(ogg.IsValid(), c.valid);
    EXPECT_DOUBLE_EQ(ogg.Flac.Duration(), c.duration);
    EXPECT_EQ(ogg.Flac.Comments.FTitle, c.title);
    EXPECT_GE(ogg.Flac.AudioSize, 0);
    EXPECT_LE(ogg.Flac.AudioSize, ogg.Flac.FileSize);
  }
}

TEST(SpeexFile, BuiltStreams) {
  struct Case {
    const char* what;
    std::string head;
    int64_t last_granule;
    bool valid;
    double duration;
    uint32_t kbps;
  } cases[] = {
      {"wideband mono", SpeexHead(16000, 1), 32000, true, 2.0, 4},
      // Without a length the header's bit rate stands in.
      {"no audio length, header bit rate", SpeexHead(16000, 1, 27800), 0, true, 0, 28},
      {"no channels", SpeexHead(16000, 0), 32000, false, 0, 0},
      {"three channels", SpeexHead(16000, 3), 32000, false, 0, 0},
      {"zero sample rate", SpeexHead(0, 1), 32000, false, 0, 0},
      {"sample rate beyond reason", SpeexHead(0x7FFFFFFF, 1), 32000, false, 0, 0},
      {"header cut short", SpeexHead(16000, 1).substr(0, 60), 32000, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<test::OggPacket> packets = {{c.head}, {test::CommentBlock("Encoded with Speex 1.2.1", {"TITLE=Built"})}};
    if (c.last_granule > 0) packets.push_back({test::Fill(1000), c.last_granule});
    TSpeexFile speex = ReadSpeex(test::OggPages(packets));
    EXPECT_EQ(speex.IsValid(), c.valid);
    EXPECT_DOUBLE_EQ(speex.Duration(), c.duration);
    EXPECT_EQ(speex.BitRate(), c.kbps);
    if (c.valid) {
      EXPECT_EQ(speex.FTitle, "Built");
    }
  }
}

}  // namespace
