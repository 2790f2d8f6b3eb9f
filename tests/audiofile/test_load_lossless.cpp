// The uncompressed and lossless formats through the audio file object:
// what the tracklist and the report get from the files of
// tests/fixtures/lossless.

#include <gtest/gtest.h>

#include <clocale>

#include "audiofile/audio_file.h"
#include "support/test_support.h"

namespace {

class LoadLossless : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_ALL, "C"); }

  bool Load(const std::string& name, int preferred = 2) {
    audio.SetPreferredTag(preferred);
    audio.FileName = test::Fixture("lossless/" + name);
    return audio.LoadFile();
  }

  TAudioFile audio;
};

// Stream values against the tools' own figures (reported.txt): the bit rate
// is the average of the audio data, without the tags, in kbit/s.
TEST_F(LoadLossless, StreamValues) {
  struct Case {
    const char* file;
    TAudioType type;
    uint32_t rate;
    const char* channels;
    uint32_t bits;
    uint32_t kbps;
    uint32_t seconds;
    const char* encoder;
  } cases[] = {
      {"pcm16.wav", atWAV, 8000, "Stereo", 16, 256, 1, "PCM 16 bit"},
      {"pcm24.wav", atWAV, 11025, "Mono", 24, 265, 1, "PCM 24 bit"},
      {"float.wav", atWAV, 8000, "Stereo", 32, 512, 1, "IEEE float 32 bit"},
      {"six.wav", atWAV, 8000, "6", 16, 768, 0, "PCM 16 bit"},
      {"rf64.wav", atWAV, 8000, "Mono", 16, 128, 1, "PCM 16 bit"},
      {"pcm16.aiff", atAIFF, 8000, "Stereo", 16, 256, 1, "PCM 16 bit"},
      {"pcm24.aif", atAIFF, 22050, "Mono", 24, 529, 1, "PCM 24 bit"},
      {"sowt.aifc", atAIFF, 8000, "Stereo", 16, 256, 1, "AIFF-C sowt 16 bit"},
      {"lossless.wv", atWavPack, 44100, "Stereo", 16, 164, 1, "WavPack lossless 16 bit"},
      {"hybrid.wv", atWavPack, 8000, "Mono", 16, 22, 1, "WavPack hybrid 16 bit"},
      {"six.wv", atWavPack, 8000, "6", 24, 57, 0, "WavPack lossless 24 bit"},
      {"rate7000.wv", atWavPack, 7000, "Stereo", 16, 41, 1, "WavPack lossless 16 bit"},
      {"dsd.wv", atWavPack, 2822400, "Stereo", 1, 216, 0, "WavPack lossless DSD"},
      {"tagged.tta", atTTA, 8000, "Stereo", 16, 48, 1, "TTA 16 bit"},
      {"ape.tta", atTTA, 11025, "Mono", 16, 50, 1, "TTA 16 bit"},
      {"dsd64.dsf", atDSF, 2822400, "Stereo", 1, 5645, 0, "DSD 1 bit"},
      {"dsd64.dff", atDFF, 2822400, "Stereo", 1, 5645, 0, "DSD 1 bit"},
  };
  const TMpegTotal& s = audio.Stream;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_TRUE(Load(c.file));
    EXPECT_EQ(audio.FileType, c.type);
    EXPECT_TRUE(s.Valid);
    EXPECT_EQ(s.SampleRate, c.rate);
    EXPECT_EQ(s.ChannelMode, c.channels);
    EXPECT_EQ(s.BitsPerSample, c.bits);
    EXPECT_EQ(s.BitRate, c.kbps);
    EXPECT_EQ(s.Duration, c.seconds);
    EXPECT_EQ(s.Encoder, c.encoder);
    EXPECT_EQ(s.FileSizeKB, (static_cast<int64_t>(test::ReadAll(audio.FileName).size()) + 512) / 1024);
  }
}

// Every tag the makers wrote is read back, under either ID3 preference: the
// formats that carry ID3v2 show it whatever the preference.
TEST_F(LoadLossless, EveryWrittenTagUnderEitherPreference) {
  const TTagFull& t = audio.Tags;
  for (int preferred : {1, 2}) {
    SCOPED_TRACE(preferred);
    // ID3 chunk over INFO texts: the ID3v2 tag is shown.
    EXPECT_TRUE(Load("id3.wav", preferred));
    EXPECT_TRUE(t.HasTagV2);
    EXPECT_FALSE(t.HasTagV1);
    EXPECT_TRUE(audio.HasPreferredTag());
    EXPECT_EQ(t.TagVersion, "2.4");
    EXPECT_EQ(t.Title, "Wav T\xC3\xAFtle");
    EXPECT_EQ(t.Artist, "Wav Artist");
    EXPECT_EQ(t.Album, "Wav Album");
    EXPECT_EQ(t.Year, "2022");
    EXPECT_EQ(t.TrackText, "2/9");
    EXPECT_EQ(t.TrackNumber, 2);
    EXPECT_EQ(t.Genre, "Jazz");
    EXPECT_EQ(t.Comment, "Wav Comment");

    EXPECT_TRUE(Load("info.wav", preferred));
    EXPECT_TRUE(t.HasTagV1);
    EXPECT_FALSE(t.HasTagV2);
    EXPECT_TRUE(audio.HasPreferredTag());
    EXPECT_EQ(t.TagVersion, "RIFF INFO");
    EXPECT_EQ(t.Title, "Info Title");
    EXPECT_EQ(t.Artist, "Info Artist");
    EXPECT_EQ(t.Album, "Info Album");
    EXPECT_EQ(t.Year, "2021");
    EXPECT_EQ(t.Genre, "Folk");
    EXPECT_EQ(t.Comment, "Info Comment");
    EXPECT_EQ(t.TrackText, "7");
    EXPECT_EQ(t.Copyright, "(C) Info");

    EXPECT_TRUE(Load("pcm16.aiff", preferred));
    EXPECT_TRUE(t.HasTagV1);
    EXPECT_EQ(t.TagVersion, "AIFF");
    EXPECT_EQ(t.Title, "Aiff Name");
    EXPECT_EQ(t.Artist, "Aiff Author");
    EXPECT_EQ(t.Comment, "Aiff Annotation");
    EXPECT_EQ(t.Copyright, "Aiff Copyright");

    EXPECT_TRUE(Load("id3.aif", preferred));
    EXPECT_TRUE(t.HasTagV2);
    EXPECT_EQ(t.Title, "Aiff Id3 Title");
    EXPECT_EQ(t.Artist, "Aiff Id3 Artist");
    EXPECT_EQ(t.Album, "Aiff Id3 Album");
    EXPECT_EQ(t.TrackNumber, 4);

    EXPECT_TRUE(Load("lossless.wv", preferred));
    EXPECT_TRUE(t.HasTagV1);  // the APEv2 tag
    EXPECT_TRUE(audio.HasPreferredTag());
    EXPECT_EQ(t.Title, "Pack Title");
    EXPECT_EQ(t.Artist, "Pack Artist");
    EXPECT_EQ(t.Album, "Pack Album");
    EXPECT_EQ(t.Year, "2018");
    EXPECT_EQ(t.TrackText, "3/5");
    EXPECT_EQ(t.Genre, "Rock");
    EXPECT_TRUE(Load("hybrid.wv", preferred));
    EXPECT_EQ(t.Title, "Hybrid Title");
    EXPECT_EQ(t.Artist, "Hybrid Artist");

    // ID3v2 and ID3v1: the ID3v2 tag is shown, both are flagged.
    EXPECT_TRUE(Load("tagged.tta", preferred));
    EXPECT_TRUE(t.HasTagV2);
    EXPECT_TRUE(t.HasTagV1);
    EXPECT_EQ(t.Title, "Tta Title");
    EXPECT_EQ(t.Artist, "Tta Artist");
    EXPECT_EQ(t.Album, "Tta Album");
    EXPECT_TRUE(Load("ape.tta", preferred));
    EXPECT_FALSE(t.HasTagV2);
    EXPECT_TRUE(t.HasTagV1);  // the APEv2 tag
    EXPECT_EQ(t.Title, "Tta Ape Title");
    EXPECT_EQ(t.Artist, "Tta Ape Artist");

    for (const char* dsd : {"dsd64.dsf", "dsd64.dff"}) {
      EXPECT_TRUE(Load(dsd, preferred));
      EXPECT_TRUE(t.HasTagV2) << dsd;
      EXPECT_EQ(t.Title, std::string("Dsd Title ") + (dsd + 6)) << dsd;
      EXPECT_EQ(t.Artist, "Dsd Artist") << dsd;
      EXPECT_EQ(t.Album, "Dsd Album") << dsd;
    }

    // No tag at all.
    EXPECT_TRUE(Load("pcm16.wav", preferred));
    EXPECT_FALSE(t.HasTagV1 || t.HasTagV2);
    EXPECT_FALSE(audio.HasPreferredTag());
    EXPECT_EQ(audio.GetReportName(audio.FileName), "Untitled");
  }
}

// Tags are taken even when the stream cannot be: a WAV file whose fmt says
// no channels shows its INFO texts and is not valid; the picture of an ID3
// chunk is read where it lies, also when left for later.
TEST_F(LoadLossless, TagsOfABadStreamAndPictureInAChunk) {
  test::TempDir dir;
  std::string info = test::ReadAll(test::Fixture("lossless/info.wav"));
  ASSERT_EQ(info.substr(22, 2), std::string("\x01\x00", 2));  // the channel count
  info[22] = 0;
  audio.FileName = dir.Write("mute.wav", info);
  EXPECT_FALSE(audio.LoadFile());
  EXPECT_FALSE(audio.Stream.Valid);
  EXPECT_EQ(audio.Tags.Title, "Info Title");

  // An ID3 chunk with a picture, put in a WAV file by hand.
  std::string png = test::ReadAll(test::Fixture("mpeg/cover.png"));
  std::string apic = std::string("\0image/png\0\x03\0", 13) + png;
  auto be32 = test::BE32;
  std::string frame = "APIC" + be32(static_cast<uint32_t>(apic.size())) + std::string(2, '\0') + apic;
  uint32_t n = static_cast<uint32_t>(frame.size());
  std::string tag = "ID3" + std::string("\x03\x00\x00", 3) +
                    std::string{char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F), char(n & 0x7F)} +
                    frame;
  std::string wav = test::ReadAll(test::Fixture("lossless/pcm16.wav"));
  std::string chunk = "id3 " + test::LE32(static_cast<uint32_t>(tag.size())) + tag + (tag.size() % 2 ? "\0" : "");
  std::string tagged = wav + chunk;
  tagged.replace(4, 4, test::LE32(static_cast<uint32_t>(tagged.size() - 8)));
  audio.FileName = dir.Write("cover.wav", tagged);
  for (bool read_pictures : {true, false}) {
    audio.ReadPictures = read_pictures;
    EXPECT_TRUE(audio.LoadFile());
    EXPECT_TRUE(audio.Tags.HasPicture);
    EXPECT_EQ(audio.Tags.PictureSize, static_cast<int64_t>(apic.size()));
    std::string path = audio.ExtractPicture();
    ASSERT_FALSE(path.empty()) << read_pictures;
    EXPECT_EQ(test::ReadAll(path), png);
  }
}

}  // namespace
