#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"
#include "readers/ogg_family.h"
#include "readers/ogg_packets.h"
#include "readers/opus_file.h"
#include "support/test_support.h"

namespace {

std::string OpusHead(uint8_t channels, uint16_t pre_skip, uint8_t family = 0, const std::string& table = "",
                     uint8_t version = 1) {
  return "OpusHead" + std::string(1, static_cast<char>(version)) + static_cast<char>(channels) + test::LE16(pre_skip) +
         test::LE32(44100) + test::LE16(0) + static_cast<char>(family) + table;
}

std::string OpusTags(const std::string& vendor, const std::vector<std::string>& entries) {
  return "OpusTags" + test::CommentBlock(vendor, entries);
}

// A built file: head, tags and two audio packets of 1000 bytes, the last
// at the given granule.
std::string OpusFile(const std::string& head, int64_t last_granule) {
  return test::OggPages({{head}, {OpusTags("built", {"TITLE=Built"})}, {test::Fill(1000), 960}, {test::Fill(1000), last_granule}});
}

TOpusFile ReadBytes(const std::string& bytes) {
  test::TempDir dir;
  TOpusFile opus;
  EXPECT_TRUE(opus.ReadHeader(dir.Write("built.opus", bytes)));
  return opus;
}

// As ffprobe and mutagen reported the files they made (reported.txt):
// duration within 0.1 s of both, channels exact; bit rate within 3 % of
// ffprobe's audio packet bytes over mutagen's length (the reader counts the
// pages those packets travel in).
TEST(OpusFile, ReadsTheFilesFfmpegMade) {
  struct Case {
    const char* name;
    int channels;
    uint32_t input_rate;
    int family;
    double ffprobe_duration, mutagen_duration;
    double packet_bytes;
  } cases[] = {
      {"opus/tagged.opus", 2, 48000, 0, 1.6065, 1.6, 10513},
      {"opus/mono.opus", 1, 48000, 0, 1.1065, 1.1, 4016},  // ffmpeg resampled the 44.1 kHz input
      {"opus/six.opus", 6, 48000, 1, 1.3065, 1.3, 6434},
      {"opus/opus_in.ogg", 2, 24000, 0, 0.9065, 0.9, 4326},
  };
  TOpusFile opus;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(opus.ReadHeader(test::Fixture(c.name)));
    ASSERT_TRUE(opus.IsValid());
    EXPECT_EQ(opus.Channels, c.channels);
    EXPECT_EQ(opus.InputSampleRate, c.input_rate);
    EXPECT_EQ(opus.MappingFamily, c.family);
    EXPECT_EQ(opus.PreSkip, 312);
    EXPECT_NEAR(opus.Duration(), c.ffprobe_duration, 0.1);
    EXPECT_NEAR(opus.Duration(), c.mutagen_duration, 0.1);
    double tool_rate = c.packet_bytes * 8 / c.mutagen_duration;
    EXPECT_NEAR(opus.BitRate(), tool_rate, tool_rate * 0.03);
  }
}

// Every comment and the cover mutagen wrote come back as written.
TEST(OpusFile, CommentsAndCoverMutagenWrote) {
  TOpusFile opus;
  ASSERT_TRUE(opus.ReadHeader(test::Fixture("opus/tagged.opus")));
  EXPECT_TRUE(opus.FHasTags);
  EXPECT_EQ(opus.FTitle, "Opus T\xC3\xAFtle");
  EXPECT_EQ(opus.FArtist, "Opus Artist");
  EXPECT_EQ(opus.FAlbum, "Opus Album");
  EXPECT_EQ(opus.FYear, "2023");
  EXPECT_EQ(opus.FTrack, "7/9");
  EXPECT_EQ(opus.FGenre, "Chamber");
  EXPECT_EQ(opus.FComment, "From mutagen");
  EXPECT_EQ(opus.FComposer, "Opus Composer");
  EXPECT_TRUE(opus.FHasLyrics);
  EXPECT_EQ(opus.FLyrics, "Line one\nLine two");
  ASSERT_TRUE(opus.FHasPicture);
  std::string png = test::ReadAll(test::Fixture("mpeg/cover.png"));
  EXPECT_EQ(opus.FPicture, std::string("\x03image/png", 10) + '\0' + "\x03" + "front" + '\0' + png);
  EXPECT_EQ(opus.Vendor, "ffmpeg");  // as ffmpeg writes it under +bitexact

  ASSERT_TRUE(opus.ReadHeader(test::Fixture("opus/mono.opus")));
  EXPECT_FALSE(opus.FHasPicture);
  EXPECT_EQ(opus.FTitle, "");
}

TEST(OpusFile, BuiltHeaders) {
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
    double duration;
  } cases[] = {
      {"stereo", OpusFile(OpusHead(2, 312), 48312), true, 1.0},
      {"no channels", OpusFile(OpusHead(0, 312), 48312), false, 0},
      {"version 16", OpusFile(OpusHead(2, 312, 0, "", 16), 48312), false, 0},
      {"version 15", OpusFile(OpusHead(2, 312, 0, "", 15), 48312), true, 1.0},
      {"three channels without a table", OpusFile(OpusHead(3, 312), 48312), false, 0},
      {"family 1 with its table", OpusFile(OpusHead(3, 0, 1, std::string("\x02\x01\x00\x02\x01", 5)), 96000), true, 2.0},
      {"family 1, table cut short", OpusFile(OpusHead(3, 0, 1, std::string("\x02\x01\x00", 3)), 96000), false, 0},
      {"head cut short", OpusFile(OpusHead(2, 312).substr(0, 18), 48312), false, 0},
      {"pre-skip beyond the last granule", OpusFile(OpusHead(2, 60000), 48312), true, 0},
      {"pre-skip equal to the last granule", OpusFile(OpusHead(2, 48312), 48312), true, 0},
      {"no audio page", test::OggPages({{OpusHead(2, 312)}, {OpusTags("v", {})}}), true, 0},
      {"a Vorbis stream", test::OggPages({{"\x01vorbis" + test::Fill(23)}, {test::Fill(10)}}), false, 0},
      {"not Ogg", test::Fill(500, 'x'), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOpusFile opus = ReadBytes(c.bytes);
    EXPECT_EQ(opus.IsValid(), c.valid);
    EXPECT_DOUBLE_EQ(opus.Duration(), c.duration);
    if (c.duration == 0) {
      EXPECT_EQ(opus.BitRate(), 0u);
    }
  }
  // Bit rate: the bytes from the first audio page on, over the duration.
  std::string bytes = OpusFile(OpusHead(2, 312), 48312);
  TOpusFile opus = ReadBytes(bytes);
  std::string headers = test::OggPages({{OpusHead(2, 312)}, {OpusTags("built", {"TITLE=Built"})}});
  EXPECT_EQ(opus.AudioBytes, static_cast<int64_t>(bytes.size() - headers.size()));
  EXPECT_EQ(opus.BitRate(), static_cast<uint32_t>((bytes.size() - headers.size()) * 8));
  EXPECT_EQ(opus.Vendor, "built");
  EXPECT_EQ(opus.FTitle, "Built");
}

// Comment headers: missing, damaged, or with a count beyond their entries.
TEST(OpusFile, CommentHeaders) {
  auto with_tags = [](const std::string& tags) {
    return ReadBytes(test::OggPages({{OpusHead(2, 312)}, {tags}, {test::Fill(100), 48312}}));
  };
  TOpusFile none = with_tags(test::Fill(100));
  EXPECT_TRUE(none.IsValid());
  EXPECT_FALSE(none.FHasTags);
  EXPECT_EQ(none.Vendor, "");
  TOpusFile vendor_too_long = with_tags("OpusTags" + test::LE32(1000) + "abc");
  EXPECT_TRUE(vendor_too_long.IsValid());
  EXPECT_FALSE(vendor_too_long.FHasTags);
  std::string counted = OpusTags("v", {"ARTIST=A", "ALBUM=B"});
  counted.replace(8 + 4 + 1, 4, test::LE32(0xFFFFFFFF));
  TOpusFile beyond = with_tags(counted);
  EXPECT_EQ(beyond.FArtist, "A");
  EXPECT_EQ(beyond.FAlbum, "B");
  EXPECT_DOUBLE_EQ(beyond.Duration(), 1.0);
}

// The last granule is found however far from the end the stream's last
// page lies: behind a large last page, or behind pages of another stream.
TEST(OpusFile, LastGranuleFarFromTheEnd) {
  std::string big = test::OggPages({{OpusHead(2, 0)}, {OpusTags("v", {})}, {test::Fill(60000), 96000}});
  EXPECT_DOUBLE_EQ(ReadBytes(big).Duration(), 2.0);
  std::vector<test::OggPacket> other;
  for (int i = 0; i < 50; ++i) other.push_back({test::Fill(4000, 'o'), 1000 * (i + 1)});
  std::string chained = test::OggPages({{OpusHead(2, 0)}, {OpusTags("v", {})}, {test::Fill(500), 48000}}) + test::OggPages(other, 99);
  TOpusFile opus = ReadBytes(chained);
  EXPECT_DOUBLE_EQ(opus.Duration(), 1.0);
  // Garbage after the last page is passed over.
  EXPECT_DOUBLE_EQ(ReadBytes(big + test::Fill(30000, 'g')).Duration(), 2.0);
}

TEST(OpusFile, CodecOfTheFirstPacket) {
  struct Case {
    std::string path;
    TOggCodec codec;
  } cases[] = {
      {test::Fixture("opus/tagged.opus"), TOggCodec::Opus},
      {test::Fixture("opus/opus_in.ogg"), TOggCodec::Opus},
      {test::Fixture("ogg/tagged_stereo.ogg"), TOggCodec::Vorbis},
      {test::Fixture("modern/theora.ogg"), TOggCodec::Unknown},
      {test::Fixture("apeflac/stereo.flac"), TOggCodec::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TFile file;
    ASSERT_TRUE(file.Open(c.path));
    EXPECT_EQ(OggCodecOfFile(file), c.codec);
  }
  EXPECT_EQ(OggCodecOfPacket(TByteView(std::string_view("\x7F" "FLAC\x01\x00"))), TOggCodec::Flac);
  EXPECT_EQ(OggCodecOfPacket(TByteView(std::string_view("Speex   1.2"))), TOggCodec::Speex);
  EXPECT_EQ(OggCodecOfPacket(TByteView(std::string_view("Opus"))), TOggCodec::Unknown);
}

// Every start of a real file: read, and valid once the first page is whole.
TEST(OpusFile, FilesCutShort) {
  test::TempDir dir;
  std::string whole = test::ReadAll(test::Fixture("opus/tagged.opus"));
  TOpusFile opus;
  for (size_t len = 0; len < whole.size(); len += (len < 300 ? 1 : whole.size() / 40)) {
    ASSERT_TRUE(opus.ReadHeader(dir.Write("cut.opus", whole.substr(0, len)))) << len;
    EXPECT_EQ(opus.IsValid(), len >= 47) << len;  // 28 bytes of page header, 19 of OpusHead
    EXPECT_LE(opus.AudioBytes, static_cast<int64_t>(len));
  }
  EXPECT_FALSE(opus.ReadHeader(dir.File("missing.opus")));
}

}  // namespace
