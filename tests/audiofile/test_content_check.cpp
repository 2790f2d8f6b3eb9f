// Misnamed files: a file of a known extension that holds another known
// format is read as what it holds, and its File Type says so.

#include <gtest/gtest.h>

#include <clocale>

#include "audiofile/audio_file.h"
#include "support/test_support.h"

namespace {

TEST(ContentCheck, MisnamedFilesAreReadAsWhatTheyHold) {
  std::setlocale(LC_ALL, "C");
  struct Case {
    const char* fixture;
    const char* name;
    TAudioType type;
    const char* file_type;
    bool valid;
  } cases[] = {
      // An M4A saved as ".mp3": its signature is looked at before any
      // search for MPEG frames, which could find false ones in its data.
      {"mp4/tagged.m4a", "song.mp3", atMP4, "MP4", true},
      {"mp4/alac16.m4a", "song.aac", atMP4, "MP4", true},
      {"opus/tagged.opus", "song.mp3", atOGG, "OGG", true},
      {"apeflac/stereo.flac", "song.m4a", atFLAC, "FLAC", true},
      {"apeflac/id3.flac", "song.ogg", atFLAC, "FLAC", true},  // "fLaC" behind an ID3v2 tag
      {"apeflac/tagged.ape", "song.flac", atAPE, "APE", true},
      {"apeflac/v1000.mpc", "song.mp3", atMPC, "MPC", true},
      {"wma/tagged.wma", "song.mp3", atWMA, "WMA", true},
      // No signature of their own: read by their frames once the named
      // format's reader found no stream.
      {"foundation/plain.mp3", "song.m4a", atMP3v2, "MP3", true},
      {"mpeg/eyed3_v24_utf8.mp3", "song.opus", atMP3v2, "MP3", true},
      {"apeflac/stereo.aac", "song.m4a", atAAC, "AAC", true},
      // Named rightly: as before.
      {"mp4/tagged.m4a", "song.m4a", atMP4, "MP4", true},
      {"foundation/plain.mp3", "song.mp3", atMP3v2, "MP3", true},
      {"wma/clip.wmv", "clip.wmv", atWMV, "WMV", true},
      {"opus/opus_in.ogg", "song.opus", atOPUS, "OPUS", true},
      // Unknown extensions stay unread.
      {"mp4/tagged.m4a", "song.txt", atUnknown, "", false},
  };
  test::TempDir dir;
  TAudioFile audio;
  audio.SetPreferredTag(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " as " + c.name);
    audio.FileName = dir.Write(c.name, test::ReadAll(test::Fixture(c.fixture)));
    audio.LoadFile();
    EXPECT_EQ(audio.FileType, c.type);
    EXPECT_EQ(FileTypeName(audio.FileType, audio.FileName), c.file_type);
    EXPECT_EQ(audio.Stream.Valid, c.valid);
  }
  // The values are those of the real format.
  audio.FileName = dir.Write("song.mp3", test::ReadAll(test::Fixture("mp4/tagged.m4a")));
  audio.LoadFile();
  EXPECT_EQ(audio.Stream.Encoder, "AAC LC, Lavf59.27.100");
  EXPECT_EQ(audio.Stream.SampleRate, 44100u);
  EXPECT_EQ(audio.Tags.Title, "MP4 T\xC3\xAFtle");
  EXPECT_TRUE(audio.HasPreferredTag());
  // With the ID3v1 preference an MP3 found by its frames is atMP3v1.
  audio.SetPreferredTag(1);
  audio.FileName = dir.Write("song.m4a", test::ReadAll(test::Fixture("foundation/plain.mp3")));
  audio.LoadFile();
  EXPECT_EQ(audio.FileType, atMP3v1);
}

// A file with a signature whose data is damaged stays that format: no
// search for MPEG frames inside it.
TEST(ContentCheck, DamagedSignedFilesAreNotSearchedForFrames) {
  test::TempDir dir;
  TAudioFile audio;
  audio.SetPreferredTag(2);
  std::string frames;
  for (int i = 0; i < 50; ++i) frames += std::string("\xFF\xFB\x90\x64", 4) + test::Fill(413, 0x55);
  audio.FileName = dir.Write("broken.m4a", "fLaC" + test::Fill(30) + frames);
  audio.LoadFile();
  EXPECT_EQ(audio.FileType, atFLAC);
  EXPECT_FALSE(audio.Stream.Valid);
  // Without a signature, frames at the start are taken.
  audio.FileName = dir.Write("frames.m4a", frames);
  audio.LoadFile();
  EXPECT_EQ(audio.FileType, atMP3v2);
}

}  // namespace
