#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audiofile/audio_file.h"
#include "toolkit/program_info.h"
#include "support/id3v2_builder.h"
#include "support/music_fixtures.h"
#include "support/test_support.h"

namespace {

using test::Bytes;
using test::Fill;

// MPEG 1 Layer III at 32 kbit/s, 44100 Hz, mono: frames of 104 bytes.
// The file is frames and zeros up to size bytes, so its CBR duration is
// size * 8 / 32000 seconds.
std::string MpegFile(size_t size) {
  std::string header = Bytes({0xFF, 0xFB, 0x10, 0xC0});
  std::string out;
  while (out.size() + 104 <= size) out += header + Fill(100);
  return out + Fill(size - out.size());
}

std::string Tag3(const std::string& body) { return id3v2::Tag(3, body); }
using id3v2::Frame3;
using id3v2::Syncsafe;
std::string Text(const std::string& text) { return Bytes({0}) + text; }

struct Loader {
  test::TempDir dir;
  TAudioFile audio;
  bool Load(const std::string& name, const std::string& bytes, int preferred = 2) {
    return test::LoadAs(audio, dir.Write(name, bytes), preferred);
  }
  bool LoadFixture(const std::string& name, int preferred = 2) {
    return test::LoadAs(audio, test::Fixture("mpeg/" + name), preferred);
  }
};

TEST(LoadMpeg, SizesAndDurationsAreRoundedByTheirRules) {
  struct Case {
    size_t bytes;
    int32_t kb;
    uint32_t seconds;
    const char* text;
  } cases[] = {
      {1536, 2, 0, "00:00"},     // 1.5 Kb rounds to even; 0.384 s
      {2560, 2, 1, "00:01"},     // 2.5 Kb rounds to even; 0.64 s
      {10000, 10, 3, "00:03"},   // 2.5 s rounds away from zero
      {14000, 14, 4, "00:04"},   // 3.5 s
  };
  for (const Case& c : cases) {
    Loader l;
    ASSERT_TRUE(l.Load("a.mp3", MpegFile(c.bytes))) << c.bytes;
    const TMpegTotal& s = l.audio.Stream;
    EXPECT_TRUE(s.Valid);
    EXPECT_EQ(s.FileSizeKB, c.kb) << c.bytes;
    EXPECT_EQ(s.Duration, c.seconds) << c.bytes;
    EXPECT_EQ(s.DurationText, c.text) << c.bytes;
    EXPECT_EQ(s.BitRate, 32u);
    EXPECT_EQ(s.SampleRate, 44100u);
    EXPECT_EQ(s.ChannelMode, "Mono");
  }
}

TEST(LoadMpeg, FileWithoutTags) {
  Loader l;
  ASSERT_TRUE(l.LoadFixture("cbr128_stereo.mp3"));
  EXPECT_EQ(l.audio.FileType, atMP3v2);
  EXPECT_TRUE(l.audio.Stream.Valid);
  EXPECT_EQ(l.audio.Stream.Encoder, "LAME 3.100");
  EXPECT_FALSE(l.audio.Tags.HasTagV1);
  EXPECT_FALSE(l.audio.Tags.HasTagV2);
  EXPECT_EQ(l.audio.Tags.TagVersion, "");
  EXPECT_FALSE(l.audio.HasPreferredTag());
}

TEST(LoadMpeg, NoFrameMeansNotValidButTheTagIsStillRead) {
  Loader l;
  std::string bytes = Tag3(Frame3("TIT2", Text("Only a tag"))) + Fill(5000, 0x20);
  EXPECT_FALSE(l.Load("tag_only.mp3", bytes));
  EXPECT_FALSE(l.audio.Stream.Valid);
  EXPECT_EQ(l.audio.Stream.BitRate, 0u);
  EXPECT_EQ(l.audio.Stream.ChannelMode, "");
  EXPECT_EQ(l.audio.Tags.Title, "Only a tag");

  EXPECT_FALSE(l.Load("empty.mp3", ""));
  EXPECT_FALSE(l.audio.Stream.Valid);
  std::filesystem::create_directory(l.dir.File("folder.mp3"));
  l.audio.FileName = l.dir.File("folder.mp3");
  EXPECT_FALSE(l.audio.LoadFile());
}

TEST(LoadMpeg, Mp2AndMp1UseTheSameLoaders) {
  Loader l;
  ASSERT_TRUE(l.LoadFixture("layer2.mp2"));
  EXPECT_EQ(l.audio.Stream.BitRate, 64u);
  EXPECT_EQ(l.audio.Stream.SampleRate, 48000u);
  EXPECT_EQ(l.audio.Stream.Encoder, "QDesign");
  ASSERT_TRUE(l.Load("x.mp1", MpegFile(5000), 1));
  EXPECT_EQ(l.audio.FileType, atMP3v1);
  EXPECT_TRUE(l.audio.Stream.Valid);
}

TEST(LoadID3, BothTagsByPreference) {
  Loader l;
  ASSERT_TRUE(l.LoadFixture("id3v2_v23_latin1.mp3", 1));
  TTagFull v1 = l.audio.Tags;
  EXPECT_EQ(v1.TagVersion, "1.2");  // an ID3v1.1 tag
  EXPECT_TRUE(v1.HasTagV1);
  EXPECT_TRUE(v1.HasTagV2);
  EXPECT_EQ(v1.Title, "Café del Mar");
  EXPECT_EQ(v1.TrackText, "3");
  EXPECT_EQ(v1.Band, "");  // ID3v1 has no band

  ASSERT_TRUE(l.LoadFixture("id3v2_v23_latin1.mp3", 2));
  const TTagFull& v2 = l.audio.Tags;
  EXPECT_EQ(v2.TagVersion, "2.3");
  EXPECT_TRUE(v2.HasTagV1);
  EXPECT_TRUE(v2.HasTagV2);
  EXPECT_EQ(v2.Artist, "Björk Guðmundsdóttir");
  EXPECT_EQ(v2.Album, "Café Album");
  EXPECT_EQ(v2.TrackText, "3/12");
  EXPECT_EQ(v2.TrackNumber, 3);
  EXPECT_EQ(v2.Year, "2003");
  EXPECT_EQ(v2.Genre, "Pop");
  EXPECT_EQ(v2.Band, "The Band");
  EXPECT_EQ(v2.Composer, "Composér");
  EXPECT_EQ(v2.Comment, "Naïve comment");
  EXPECT_TRUE(l.audio.HasPreferredTag());
}

TEST(LoadID3, OnlyAnId3v1TagWithPreference2ShowsNothing) {
  Loader l;
  std::string v1 = "TAG" + std::string("Title") + Fill(25) + Fill(30) + Fill(30) + "1999" + Fill(30) + Bytes({13});
  ASSERT_TRUE(l.Load("v1.mp3", MpegFile(4000) + v1, 2));
  EXPECT_TRUE(l.audio.Tags.HasTagV1);
  EXPECT_FALSE(l.audio.Tags.HasTagV2);
  EXPECT_EQ(l.audio.Tags.Title, "");
  EXPECT_FALSE(l.audio.HasPreferredTag());
}

TEST(LoadID3, Id3v2FieldsIntoTheRecord) {
  std::string body = Frame3("TRCK", Text("03/12")) + Frame3("TBPM", Text("120.5")) + Frame3("TEXT", Text("Lyr")) +
                     Frame3("TIT3", Text("Sub")) + Frame3("TPE3", Text("Cond")) + Frame3("TCOP", Text("(c)")) +
                     Frame3("TOPE", Text("OA")) + Frame3("TOLY", Text("OL")) + Frame3("TOAL", Text("OAl")) +
                     Frame3("TPE4", Text("Rmx")) + Frame3("TRDA", Text("June")) + Frame3("TIT1", Text("Grp")) +
                     Frame3("TLAN", Text("eng")) + Frame3("TENC", Text("enc")) +
                     Frame3("WXXX", Text("") + Bytes({0}) + "http://a.b/") +
                     Frame3("COMM", Text("eng") + "iTunNORM" + Bytes({0}) + "0 0") +
                     Frame3("COMM", Text("eng") + Bytes({0}) + "Shown") +
                     Frame3("USLT", Text("eng") + Bytes({0}) + "First lyrics") +
                     Frame3("USLT", Text("eng") + Bytes({0}) + "Second lyrics") +
                     Frame3("APIC", Text("image/png") + Bytes({0, 3, 0}) + "P1") +
                     Frame3("APIC", Text("image/png") + Bytes({0, 4, 0}) + "P2");
  Loader l;
  ASSERT_TRUE(l.Load("full.mp3", Tag3(body) + MpegFile(4000)));
  const TTagFull& t = l.audio.Tags;
  EXPECT_EQ(t.TrackText, "03/12");
  EXPECT_EQ(t.TrackNumber, 3);
  EXPECT_EQ(t.BPM, 0);
  EXPECT_EQ(t.Lyricist, "Lyr");
  EXPECT_EQ(t.Subtitle, "Sub");
  EXPECT_EQ(t.Conductor, "Cond");
  EXPECT_EQ(t.Copyright, "(c)");
  EXPECT_EQ(t.OrigArtist, "OA");
  EXPECT_EQ(t.OrigLyricist, "OL");
  EXPECT_EQ(t.OrigAlbum, "OAl");
  EXPECT_EQ(t.Remixed, "Rmx");
  EXPECT_EQ(t.RecordDate, "June");
  EXPECT_EQ(t.ContentGroup, "Grp");
  EXPECT_EQ(t.Language, "eng");
  EXPECT_EQ(t.Link, "http://a.b/");
  EXPECT_EQ(t.Comment, "Shown");
  EXPECT_TRUE(t.HasLyrics);
  EXPECT_EQ(t.Lyrics, "First lyrics");
  EXPECT_TRUE(t.HasPicture);
  EXPECT_EQ(t.PictureData, Text("image/png") + Bytes({0, 3, 0}) + "P1");
  EXPECT_TRUE(l.audio.Stream.Valid);
}

TEST(LoadID3, TrackTexts) {
  struct Case {
    const char* track;
    const char* text;
    int32_t number;
  } cases[] = {{"A1", "A1", 0}, {"123456789012345", "123456789012", 0}, {"7", "7", 7}, {"ünï/çødé/täxt!", "ünï/çødé/täx", 0}};
  for (const Case& c : cases) {
    Loader l;
    ASSERT_TRUE(l.Load("t.mp3", Tag3(Frame3("TRCK", Bytes({3}) + c.track)) + MpegFile(3000)));
    EXPECT_EQ(l.audio.Tags.TrackText, c.text) << c.track;
    EXPECT_EQ(l.audio.Tags.TrackNumber, c.number) << c.track;
  }
}

// The picture file lands in the program's temp folder, under a name of this
// process and run; tests point the program folder at a temporary folder.
class ExtractPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { SetProgramPath(dir.File("velloran")); }
  void TearDown() override { SetProgramPath(""); }
  test::TempDir dir;
  TAudioFile audio;
  std::string Extract(const std::string& fixture) {
    audio.SetPreferredTag(2);
    audio.FileName = test::Fixture("mpeg/" + fixture);
    audio.LoadFile();
    return audio.ExtractPicture();
  }
  size_t TempFiles() const {
    std::error_code ec;
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.File("temp"), ec), {}));
  }
};

TEST_F(ExtractPictureTest, WritesTheEmbeddedCoverIntoAFileOfItsOwn) {
  std::string path = Extract("eyed3_v24_utf8.mp3");
  EXPECT_TRUE(test::IsOwnTempFile(path, dir, ".jpg")) << path;
  EXPECT_EQ(test::ReadAll(path), test::ReadAll(test::Fixture("mpeg/cover.jpg")));

  // The next picture takes a new name; the last one goes.
  const std::string first = path;
  path = Extract("eyed3_v23_utf16.mp3");
  EXPECT_TRUE(test::IsOwnTempFile(path, dir, ".png")) << path;
  EXPECT_NE(path, first);
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_EQ(test::ReadAll(path), test::ReadAll(test::Fixture("mpeg/cover.png")));

  // The large cover: its bytes stand in the file after the APIC frame's
  // own fields (10-byte tag header, 10-byte frame header, encoding,
  // "image/jpeg", zero, picture type, empty description).
  path = Extract("bigcover_v24.mp3");
  ASSERT_TRUE(test::IsOwnTempFile(path, dir, ".jpg")) << path;
  std::string picture = test::ReadAll(path);
  ASSERT_GT(picture.size(), 100u * 1024);
  std::string file = test::ReadAll(test::Fixture("mpeg/bigcover_v24.mp3"));
  EXPECT_EQ(file.substr(34, picture.size()), picture);
  EXPECT_EQ(picture.substr(picture.size() - 2), Bytes({0xFF, 0xD9}));
  EXPECT_EQ(TempFiles(), 1u);

  // Dropped, or with the object, the file goes.
  audio.DropExtractedPicture();
  EXPECT_FALSE(std::filesystem::exists(path));
  {
    TAudioFile other;
    other.SetPreferredTag(2);
    other.FileName = test::Fixture("mpeg/eyed3_v24_utf8.mp3");
    other.LoadFile();
    path = other.ExtractPicture();
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(TempFiles(), 0u);
}

// A load that leaves the picture unread keeps its length and flag, and
// ExtractPicture then copies the picture from the file: the same image as
// after a load that read it.
TEST_F(ExtractPictureTest, APictureLeftUnreadIsCopiedFromTheFile) {
  for (const char* fixture : {"eyed3_v24_utf8.mp3", "eyed3_v23_utf16.mp3", "bigcover_v24.mp3"}) {
    audio.ReadPictures = true;
    std::string eager_path = Extract(fixture);
    ASSERT_FALSE(eager_path.empty()) << fixture;
    const std::string eager_image = test::ReadAll(eager_path);
    const std::string eager_data = audio.Tags.PictureData;

    audio.ReadPictures = false;
    audio.SetPreferredTag(2);
    audio.FileName = test::Fixture(std::string("mpeg/") + fixture);
    ASSERT_TRUE(audio.LoadFile()) << fixture;
    EXPECT_TRUE(audio.Tags.HasPicture) << fixture;
    EXPECT_EQ(audio.Tags.PictureData, "") << fixture;
    EXPECT_EQ(audio.Tags.PictureSize, static_cast<int64_t>(eager_data.size())) << fixture;
    const std::string lazy_path = audio.ExtractPicture();
    EXPECT_EQ(test::ReadAll(lazy_path), eager_image) << fixture;
    EXPECT_EQ(audio.Tags.PictureData, "") << fixture;  // copied, not held
  }
}

// An ID3v2 tag may claim a picture far larger than any cover, in a file
// that holds nothing there (a sparse file takes no room on disk). Such a
// picture is neither read nor written; the load says why, and a report
// loading the file keeps its memory small.
TEST_F(ExtractPictureTest, APictureOverTheCapIsLeftOut) {
  const uint32_t claimed = 200u * 1024 * 1024;
  const std::string path = dir.File("sparse.mp3");
  // The tag header, the frame header and the picture's own fields; then a
  // hole up to the end of the claimed picture; then audio.
  test::WriteAll(path, "ID3" + Bytes({4, 0, 0}) + Syncsafe(10 + claimed) + "APIC" + Syncsafe(claimed) + Bytes({0, 0}) +
                           Bytes({0}) + "image/jpeg" + Bytes({0, 3, 0}));
  std::filesystem::resize_file(path, 10 + 10 + claimed);
  std::ofstream(path, std::ios::binary | std::ios::app) << MpegFile(3000);
  for (bool read_pictures : {true, false}) {
    SCOPED_TRACE(read_pictures);
    audio.ReadPictures = read_pictures;
    audio.FileName = path;
    audio.SetPreferredTag(2);
    audio.LoadFile();
    EXPECT_TRUE(audio.Tags.HasTagV2);
    EXPECT_FALSE(audio.Tags.HasPicture);
    EXPECT_EQ(audio.Tags.PictureData, "");
    EXPECT_EQ(audio.Tags.PictureSize, static_cast<int64_t>(claimed));
    EXPECT_EQ(audio.PictureNote, "picture of 209715200 bytes left out: larger than 33554432 bytes");
    EXPECT_EQ(audio.ExtractPicture(), "");
    EXPECT_EQ(TempFiles(), 0u);
  }
  // A file without such a picture says nothing.
  Extract("eyed3_v24_utf8.mp3");
  EXPECT_EQ(audio.PictureNote, "");
}

TEST_F(ExtractPictureTest, NoPictureWritesNothing) {
  EXPECT_EQ(Extract("id3v2_v23_latin1.mp3"), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  EXPECT_EQ(Extract("cbr128_stereo.mp3"), "");
}

TEST_F(ExtractPictureTest, Version22PictureIsExtracted) {
  std::string pic = Bytes({0}) + "PNG" + Bytes({3, 0}) + "PNGDATA";
  std::string v22 = "ID3" + Bytes({2, 0, 0}) + Syncsafe(static_cast<uint32_t>(6 + pic.size())) + "PIC" +
                    Bytes({0, 0, static_cast<int>(pic.size())}) + pic;
  audio.FileName = dir.Write("old.mp3", v22 + MpegFile(3000));
  audio.SetPreferredTag(2);
  audio.LoadFile();
  EXPECT_EQ(audio.Tags.TagVersion, "2.2");
  const std::string path = audio.ExtractPicture();
  EXPECT_TRUE(test::IsOwnTempFile(path, dir, ".png")) << path;
  EXPECT_EQ(test::ReadAll(path), "PNGDATA");
}

}  // namespace
