// LoadWma: Windows Media attributes into the two records, and the pictures
// they carry through the picture tool.

#include <gtest/gtest.h>

#include <filesystem>

#include "audiofile/audio_file.h"
#include "toolkit/program_info.h"
#include "support/asf_builder.h"
#include "support/test_support.h"

namespace {

// Pairs an attribute name with a pointer to a TTagFull member, so one loop can write every
// attribute and read each result back through audio.Tags.*Field.
struct Mapping {
  const char16_t* Attribute;
  std::string TTagFull::*Field;
};

// Every attribute the loader copies lands in its own field.
TEST(LoadWma, AttributeTable) {
  const Mapping table[] = {
      {u"Author", &TTagFull::Artist},
      {u"WM/AlbumTitle", &TTagFull::Album},
      {u"Title", &TTagFull::Title},
      {u"WM/Year", &TTagFull::Year},
      {u"Description", &TTagFull::Comment},
      {u"WM/Genre", &TTagFull::Genre},
      {u"WM/AudioFileURL", &TTagFull::Link},
      {u"WM/Language", &TTagFull::Language},
      {u"WM/Writer", &TTagFull::Lyricist},
      {u"WM/SubTitle", &TTagFull::Subtitle},
      {u"WM/Composer", &TTagFull::Composer},
      {u"WM/Conductor", &TTagFull::Conductor},
      {u"WM/Band", &TTagFull::Band},
      {u"Copyright", &TTagFull::Copyright},
      {u"WM/OriginalArtist", &TTagFull::OrigArtist},
      {u"WM/OriginalLyricist", &TTagFull::OrigLyricist},
      {u"WM/OriginalAlbumTitle", &TTagFull::OrigAlbum},
      {u"WM/Remixed", &TTagFull::Remixed},
      {u"WM/RecordDate", &TTagFull::RecordDate},
      {u"WM/ContentGroupDescription", &TTagFull::ContentGroup},
      {u"WM/Lyrics", &TTagFull::Lyrics},
      {u"WMFSDKVersion", &TTagFull::TagVersion},
  };
  std::vector<asf::Descriptor> descriptors;
  // Each attribute gets a value unique to its index, "v" plus the letter at that offset from 'a':
  // index 0 gives "va", Title at index 2 gives "vc". The table's 22 entries run only to 'v'.
  for (size_t i = 0; i < std::size(table); ++i)
    descriptors.push_back(asf::Text(table[i].Attribute, u"v" + std::u16string(1, char16_t(u'a' + i))));
  // A leading number followed by extra text: the checks below expect a TrackText cut to 12
  // characters ("04/11 and mo") and a TrackNumber of 4 taken from the leading digits.
  descriptors.push_back(asf::Text(u"WM/TrackNumber", u"04/11 and more text"));
  descriptors.push_back(asf::Text(u"WM/BeatsPerMinute", u"96"));
  // The stream's stated length is 62.5 s, chosen to fall exactly between two whole seconds so the
  // rounding rule shows in Duration.
  std::vector<std::string> children = asf::PlainStream(62.5);
  children.push_back(asf::ExtendedContent(descriptors));
  test::TempDir dir;
  TAudioFile audio;
  audio.FileName = dir.Write("all.wma", asf::File(children));
  ASSERT_TRUE(audio.LoadFile());
  for (size_t i = 0; i < std::size(table); ++i)
    EXPECT_EQ(audio.Tags.*table[i].Field, "v" + std::string(1, static_cast<char>('a' + i)))
        << std::string(table[i].Attribute, table[i].Attribute + std::char_traits<char16_t>::length(table[i].Attribute));
  // TrackText is the only text field shortened; every table field keeps its full value.
  EXPECT_EQ(audio.Tags.TrackText, "04/11 and mo");
  EXPECT_EQ(audio.Tags.TrackNumber, 4);
  EXPECT_EQ(audio.Tags.BPM, 96);
  EXPECT_TRUE(audio.Tags.HasLyrics);
  EXPECT_TRUE(audio.Tags.HasTagV1);
  EXPECT_TRUE(audio.HasPreferredTag());
  EXPECT_TRUE(audio.Stream.Valid);
  EXPECT_EQ(audio.Stream.Duration, 62u) << "62.5 s stated, rounded to the even neighbour";
  EXPECT_EQ(audio.Stream.DurationText, "01:02");
  EXPECT_EQ(audio.Stream.Encoder, "");

  // The same file as .wmv and .asf: read alike, and their attributes are
  // their preferred tag as for WMA.
  for (TAudioType type : {atWMV, atASF}) {
    // The bytes are unchanged and only the extension differs, so FileType comes from the name,
    // while Title "vc" shows the attributes are still read.
    audio.FileName = dir.Write(type == atWMV ? "all.wmv" : "all.asf", test::ReadAll(dir.File("all.wma")));
    ASSERT_TRUE(audio.LoadFile());
    EXPECT_EQ(audio.FileType, type);
    EXPECT_EQ(audio.Tags.Title, "vc");
    EXPECT_TRUE(audio.HasPreferredTag()) << int(type);
  }
}

TEST(LoadWma, NotAWindowsMediaFile) {
  test::TempDir dir;
  TAudioFile audio;
  // Bytes that cannot be an ASF header, so the load must fail and leave both the stream and the
  // tag record unset.
  audio.FileName = dir.Write("x.wma", test::Fill(5000, 0x41));
  EXPECT_FALSE(audio.LoadFile());
  EXPECT_FALSE(audio.Stream.Valid);
  EXPECT_FALSE(audio.Tags.HasTagV1);
}

class WmaPictureTest : public ::testing::Test {
 protected:
  // The program path points into this test's temp folder, where ExpectCover expects the extracted
  // picture to be written. TearDown clears it so later tests do not use a folder that is deleted
  // with the fixture.
  void SetUp() override { SetProgramPath(dir.File("velloran")); }
  void TearDown() override { SetProgramPath(""); }
  // The picture file written for a fixture, checked to be a whole JPEG
  // that the fixture holds byte for byte.
  void ExpectCover(const std::string& fixture) {
    SCOPED_TRACE(fixture);
    audio.FileName = test::Fixture(fixture);
    ASSERT_TRUE(audio.LoadFile());
    ASSERT_TRUE(audio.Tags.HasPicture);
    const std::string path = audio.ExtractPicture();
    ASSERT_TRUE(test::IsOwnTempFile(path, dir, ".jpg")) << path;
    std::string image = test::ReadAll(path);
    ASSERT_GT(image.size(), 100u);
    // The JPEG start and end markers show that the whole image was written, with no cut at either
    // end.
    EXPECT_EQ(image.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(image.substr(image.size() - 2), "\xFF\xD9");
    // Finding the image inside the fixture's own bytes shows it was copied byte for byte, not
    // re-encoded.
    EXPECT_NE(test::ReadAll(test::Fixture(fixture)).find(image), std::string::npos);
  }
  test::TempDir dir;
  TAudioFile audio;
};

TEST_F(WmaPictureTest, FromWmPicture) { ExpectCover("wma/tagged.wma"); }
TEST_F(WmaPictureTest, FromTheId3Attribute) { ExpectCover("wma/clip.asf"); }

}  // namespace
