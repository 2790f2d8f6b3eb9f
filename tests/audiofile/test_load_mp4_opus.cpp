// MP4 and Ogg Opus files made by ffmpeg and tagged by mutagen, through the
// audio file object: what the tracklist, the report and --json get.

#include <gtest/gtest.h>

#include <clocale>

#include "audiofile/audio_file.h"
#include "support/test_support.h"

namespace {

class LoadMp4Opus : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_ALL, "C"); }

  bool Load(const std::string& path, int preferred = 2) {
    audio.SetPreferredTag(preferred);
    audio.FileName = path;
    return audio.LoadFile();
  }

  TAudioFile audio;
};

// The stream values as the columns show them, for every extension of the
// family; the figures are those ffprobe reported (reported.txt), rounded.
TEST_F(LoadMp4Opus, StreamValues) {
  struct Case {
    const char* name;
    TAudioType type;
    const char* encoder;
    const char* channels;
    uint32_t rate, bit_rate, bits, duration;
  } cases[] = {
      {"mp4/tagged.m4a", atMP4, "AAC LC, Lavf59.27.100", "Stereo", 44100, 97, 0, 2},
      {"mp4/faststart.m4a", atMP4, "AAC LC, Lavf59.27.100", "Mono", 22050, 33, 0, 1},
      {"mp4/fragmented.m4a", atMP4, "AAC LC, Lavf59.27.100", "Stereo", 48000, 64, 0, 2},
      {"mp4/alac16.m4a", atMP4, "ALAC 16 bit, Lavf59.27.100", "Stereo", 44100, 136, 16, 1},
      {"mp4/alac24.m4b", atMP4, "ALAC 24 bit, Lavf59.27.100", "Mono", 32000, 358, 24, 1},
      {"mp4/video.mp4", atMP4, "AAC LC", "Mono", 24000, 24, 0, 1},  // +bitexact: no tool named
      {"opus/tagged.opus", atOPUS, "Opus, ffmpeg", "Stereo", 48000, 53, 0, 2},
      {"opus/six.opus", atOPUS, "Opus, ffmpeg", "6", 48000, 40, 0, 1},
      {"opus/opus_in.ogg", atOGG, "Opus, ffmpeg", "Stereo", 48000, 39, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = test::Fixture(c.name);
    EXPECT_TRUE(Load(path));
    const TMpegTotal& s = audio.Stream;
    EXPECT_EQ(audio.FileType, c.type);
    EXPECT_TRUE(s.Valid);
    EXPECT_EQ(s.Encoder, c.encoder);
    EXPECT_EQ(s.ChannelMode, c.channels);
    EXPECT_EQ(s.SampleRate, c.rate);
    EXPECT_EQ(s.BitRate, c.bit_rate);
    EXPECT_EQ(s.BitsPerSample, c.bits);
    EXPECT_EQ(s.Duration, c.duration);
    EXPECT_EQ(s.DurationText, "00:0" + std::to_string(c.duration));
    EXPECT_EQ(s.FileSizeKB, RoundEven(static_cast<double>(test::ReadAll(path).size()) / 1024));
  }
}

// Every item mutagen wrote, in the fields the program shows.
TEST_F(LoadMp4Opus, Mp4Tags) {
  ASSERT_TRUE(Load(test::Fixture("mp4/tagged.m4a")));
  const TTagFull& t = audio.Tags;
  EXPECT_TRUE(t.HasTagV1);
  EXPECT_FALSE(t.HasTagV2);
  EXPECT_TRUE(audio.HasPreferredTag());
  EXPECT_EQ(t.TagVersion, "MP4");
  EXPECT_EQ(t.Title, "MP4 T\xC3\xAFtle");
  EXPECT_EQ(t.Artist, "MP4 Artist");
  EXPECT_EQ(t.Band, "MP4 Album Artist");
  EXPECT_EQ(t.Album, "MP4 Album");
  EXPECT_EQ(t.Year, "2022");
  EXPECT_EQ(t.Genre, "Synthpop");
  EXPECT_EQ(t.TrackText, "3/12");
  EXPECT_EQ(t.TrackNumber, 3);
  EXPECT_EQ(t.Comment, "From mutagen");
  EXPECT_TRUE(t.HasLyrics);
  EXPECT_EQ(t.Lyrics, "First line\rSecond line");
  EXPECT_EQ(t.Composer, "MP4 Composer");
  EXPECT_EQ(t.Copyright, "2022 Someone");
  EXPECT_EQ(t.ContentGroup, "MP4 Group");
  EXPECT_EQ(t.BPM, 128);
  EXPECT_EQ(t.Lyricist, "MP4 Lyricist");
  EXPECT_EQ(t.Conductor, "MP4 Conductor");
  EXPECT_EQ(t.Subtitle, "MP4 Subtitle");
  EXPECT_EQ(t.Remixed, "MP4 Remixer");
  EXPECT_EQ(t.Language, "deu");
  EXPECT_EQ(t.OrigArtist, "MP4 Original Artist");
  EXPECT_EQ(t.OrigAlbum, "MP4 Original Album");
  ASSERT_TRUE(t.HasPicture);
  EXPECT_EQ(t.PictureSize, static_cast<int64_t>(t.PictureData.size()));
  EXPECT_EQ(audio.GetReportName(test::Fixture("mp4/tagged.m4a")), "2022 MP4 Album");

  // The same with the ID3v1 preference: MP4 has no ID3 tag to prefer.
  ASSERT_TRUE(Load(test::Fixture("mp4/faststart.m4a"), 1));
  EXPECT_EQ(audio.Tags.TrackText, "5");
  EXPECT_EQ(audio.Tags.TrackNumber, 5);
  EXPECT_EQ(audio.Tags.Genre, "Rock");
  EXPECT_TRUE(audio.HasPreferredTag());
}

TEST_F(LoadMp4Opus, OpusTags) {
  ASSERT_TRUE(Load(test::Fixture("opus/tagged.opus")));
  const TTagFull& t = audio.Tags;
  EXPECT_TRUE(t.HasTagV1);
  EXPECT_TRUE(audio.HasPreferredTag());
  EXPECT_EQ(t.TagVersion, "ffmpeg");
  EXPECT_EQ(t.Title, "Opus T\xC3\xAFtle");
  EXPECT_EQ(t.Artist, "Opus Artist");
  EXPECT_EQ(t.Album, "Opus Album");
  EXPECT_EQ(t.Year, "2023");
  EXPECT_EQ(t.TrackText, "7/9");
  EXPECT_EQ(t.TrackNumber, 7);
  EXPECT_EQ(t.Genre, "Chamber");
  EXPECT_EQ(t.Comment, "From mutagen");
  EXPECT_EQ(t.Composer, "Opus Composer");
  EXPECT_EQ(t.Lyrics, "Line one\nLine two");
  EXPECT_TRUE(t.HasPicture);
  // Opus under ".ogg" keeps its tag as well.
  ASSERT_TRUE(Load(test::Fixture("opus/opus_in.ogg")));
  EXPECT_EQ(audio.Tags.Title, "Opus in Ogg");
  // A Vorbis file still goes through the Vorbis reader.
  ASSERT_TRUE(Load(test::Fixture("ogg/tagged_stereo.ogg")));
  EXPECT_EQ(audio.Stream.Encoder, "Xiph.Org libVorbis I 20200704 (Reducing Environment)");
  EXPECT_EQ(audio.Tags.Title, "Song Title");
}

// A file of the family whose sound could not be found: not taken, and its
// tag alone does not make it valid.
TEST_F(LoadMp4Opus, NoSound) {
  test::TempDir dir;
  std::string whole = test::ReadAll(test::Fixture("mp4/tagged.m4a"));
  // ffmpeg's default puts moov last: cut inside it, nothing is found.
  EXPECT_FALSE(Load(dir.Write("cut.m4a", whole.substr(0, whole.size() - 100))));
  EXPECT_FALSE(audio.Stream.Valid);
  EXPECT_FALSE(audio.Tags.HasTagV1);
  EXPECT_FALSE(Load(dir.Write("empty.opus", "")));
  EXPECT_FALSE(audio.Stream.Valid);
}

}  // namespace
