/*
 * Checks TAudioFile and the free functions beside it: type detection from the extension under each
 * ID3 preference, the type name and icon family tables, the parts of a file name, the state after
 * construction, ID3v1 loading from fixtures and from hand-built blocks, which tag counts as
 * preferred, report naming, non-ASCII paths, and handing the file list to a registered report
 * opener. Most tests reuse one TAudioFile across their cases by setting FileName, the preference
 * or the tag flags before each call, so a value left over from an earlier case would show as a
 * failure. Files are written into a test::TempDir or read through test::Fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "audiofile/audio_file.h"
#include "support/test_support.h"

namespace {

// The extension is compared case-insensitively, and only after the last dot of the last path
// component, so "/x.mp3/folder" is unknown and "/x/.mp3" is still MP3. The MP3 family (.mp1, .mp2,
// .mp3) becomes atMP3v1 under preference 1 and atMP3v2 under preference 2, while other types
// ignore the preference, as ".aac" with 1 shows. "ÖGG" stays unknown because only ASCII letters
// are folded.
TEST(AudioFile, DetectFileTypeByLowerCasedExtension) {
  struct Case {
    const char* name;
    int preferred;
    TAudioType type;
  } cases[] = {
      {"/music/Song.MP3", 2, atMP3v2}, {"/music/Song.mp3", 1, atMP3v1}, {"a.mp3", 2, atMP3v2},
      {"a.ap", 2, atUnknown},          {"/x/a.mp2", 1, atMP3v1},        {"/x/a.MP1", 2, atMP3v2},
      {"/x/a.ogg", 2, atOGG},          {"/x/a.wma", 2, atWMA},          {"/x/a.wmv", 2, atWMV},
      {"/x/a.asf", 2, atASF},          {"/x/a.ape", 2, atAPE},          {"/x/a.mpc", 2, atMPC},
      {"/x/a.aac", 1, atAAC},          {"/x/a.FLAC", 2, atFLAC},        {"/x/a.mp3xyz", 2, atUnknown},
      {"/x/noextension", 2, atUnknown}, {"/x.mp3/folder", 2, atUnknown}, {"/x/a.mid", 2, atUnknown},
      {"/x/a.WAV", 1, atWAV},          {"/x/a.aif", 2, atAIFF},         {"/x/a.AIFF", 2, atAIFF},
      {"/x/a.Wv", 2, atWavPack},       {"/x/a.tta", 2, atTTA},          {"/x/a.dsf", 1, atDSF},
      {"/x/a.dff", 2, atDFF},          {"/x/a.m4b", 2, atMP4},          {"/x/a.3G2", 1, atMP4},
      {"/x/a.opus", 2, atOPUS},        {"/x/a.oga", 2, atOGG},          {"/x/a.spx", 2, atSpeex},
      {"/x/.mp3", 2, atMP3v2},         {"/x/a.ÖGG", 2, atUnknown},
  };
  // Each case sets both the name and the preference before detecting, so no case depends on the
  // one before it.
  TAudioFile audio;
  for (const auto& c : cases) {
    audio.FileName = c.name;
    audio.SetPreferredTag(c.preferred);
    EXPECT_EQ(audio.DetectFileType(), c.type) << c.name;
  }
}

// The type table answers for every extension it lists: a type, its File
// Type name and its row icon family, in any letter case of the name.
TEST(AudioFile, EveryKnownExtensionHasATypeANameAndAnIcon) {
  // Five extensions must each appear exactly once.
  const std::vector<std::string> extensions = KnownExtensions();
  for (const char* expected : {".mp3", ".mp1", ".ogg", ".asf", ".flac"})
    EXPECT_EQ(std::count(extensions.begin(), extensions.end(), expected), 1) << expected;
  TAudioFile audio;
  for (const std::string& extension : extensions) {
    // ASSERT ends the test at the first malformed entry, because the lines below build file names
    // from it.
    ASSERT_TRUE(extension.size() > 1 && extension[0] == '.') << extension;
    // Counting each entry against the whole list catches duplicates.
    EXPECT_EQ(std::count(extensions.begin(), extensions.end(), extension), 1) << extension;
    std::string upper = extension;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The all-upper copy must differ, so every entry holds a lower-case letter and both spellings
    // below are really tried.
    EXPECT_NE(upper, extension) << "lower case in the table";
    for (const std::string& name : {"/x/song" + extension, "/x/song" + upper}) {
      audio.FileName = name;
      const TAudioType type = audio.DetectFileType();
      EXPECT_NE(type, atUnknown) << name;
      // FileTypeName takes the name as well as the type.
      EXPECT_NE(FileTypeName(type, name), "") << name;
      EXPECT_NE(RowIconFamily(type), TIconFamily::Unknown) << name;
    }
  }
}

// Where one type covers several extensions, the name comes from the file: atMP3v1 with ".Mp2"
// gives "MP2" and ".aifc" gives "AIFF". Families group the types: WMA, WMV and ASF share Wma; APE,
// MPC and WavPack share Ape; OGG, OPUS and SPEEX share Ogg; MP4 has its own; the rest use Id3.
TEST(AudioFile, FileTypeNameAndIconFamilyByType) {
  struct Case {
    TAudioType type;
    const char* file;
    const char* name;
    TIconFamily family;
  } cases[] = {
      {atMP3v2, "/x/a.mp3", "MP3", TIconFamily::Id3},   {atMP3v1, "/x/a.Mp2", "MP2", TIconFamily::Id3},
      {atMP3v2, "/x/a.MP1", "MP1", TIconFamily::Id3},   {atOGG, "/x/a.ogg", "OGG", TIconFamily::Ogg},
      {atWMA, "/x/a.wma", "WMA", TIconFamily::Wma},     {atWMV, "/x/a.WMV", "WMV", TIconFamily::Wma},
      {atASF, "/x/a.asf", "ASF", TIconFamily::Wma},     {atAPE, "/x/a.ape", "APE", TIconFamily::Ape},
      {atMPC, "/x/a.mpc", "MPC", TIconFamily::Ape},     {atAAC, "/x/a.aac", "AAC", TIconFamily::Id3},
      {atFLAC, "/x/a.flac", "FLAC", TIconFamily::Id3},  {atUnknown, "/x/a.txt", "", TIconFamily::Unknown},
      {atWAV, "/x/a.wav", "WAV", TIconFamily::Id3},     {atAIFF, "/x/a.aifc", "AIFF", TIconFamily::Id3},
      {atWavPack, "/x/a.wv", "WavPack", TIconFamily::Ape}, {atTTA, "/x/a.tta", "TTA", TIconFamily::Id3},
      {atDSF, "/x/a.dsf", "DSF", TIconFamily::Id3},     {atDFF, "/x/a.dff", "DFF", TIconFamily::Id3},
      {atMP4, "/x/a.m4v", "MP4", TIconFamily::Mp4},     {atOPUS, "/x/a.opus", "OPUS", TIconFamily::Ogg},
      {atSpeex, "/x/a.spx", "SPEEX", TIconFamily::Ogg},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileTypeName(c.type, c.file), c.name) << c.file;
    EXPECT_EQ(RowIconFamily(c.type), c.family) << c.file;
  }
}

// The extension is lower-cased, but the short name keeps its case. A dot in a folder name
// ("/music.d") yields no extension for a file that has none.
TEST(AudioFile, NameParts) {
  TAudioFile audio;
  audio.FileName = "/music/Ünïcode Folder/Track 01.FLAC";
  EXPECT_EQ(audio.GetFileExt(), ".flac");
  EXPECT_EQ(audio.GetShortFileName(), "Track 01.FLAC");
  audio.FileName = "/music.d/none";
  EXPECT_EQ(audio.GetFileExt(), "");
  EXPECT_EQ(audio.GetShortFileName(), "none");
}

// A fresh object prefers ID3v1. An out-of-range 7 is taken as 2, and 1 is kept.
TEST(AudioFile, ConstructionState) {
  TAudioFile audio;
  EXPECT_EQ(audio.PreferredTag, 1);
  EXPECT_EQ(audio.FileType, atUnknown);
  EXPECT_TRUE(audio.FileList.empty());
  EXPECT_EQ(audio.ReportCharset, "");
  EXPECT_FALSE(audio.Stream.Valid);
  audio.SetPreferredTag(7);
  EXPECT_EQ(audio.PreferredTag, 2);
  audio.SetPreferredTag(1);
  EXPECT_EQ(audio.PreferredTag, 1);
}

// Four ways to fail: a missing path, a directory, a text file and an empty MP3.
TEST(AudioFile, FilesThatCannotBeLoadedLeaveClearedRecords) {
  test::TempDir dir;
  // A directory named like an MP3 gets past the extension check, so the load itself must fail.
  std::filesystem::create_directory(dir.File("folder.mp3"));
  std::string cases[] = {
      dir.File("missing.mp3"),
      dir.File("folder.mp3"),
      dir.Write("notes.txt", "hello, this is text"),
      dir.Write("empty.mp3", ""),
  };
  TAudioFile audio;
  for (const auto& path : cases) {
    // Fill the records first: nothing of an earlier load may survive.
    audio.Tags.Title = "stale";
    // The stale values are set again on every pass, so each case, and not only the first, proves
    // that a failed load clears them.
    audio.Stream.Valid = true;
    audio.FileName = path;
    EXPECT_FALSE(audio.LoadFile()) << path;
    EXPECT_EQ(audio.Tags.Title, "") << path;
    EXPECT_FALSE(audio.Stream.Valid) << path;
    EXPECT_FALSE(audio.Tags.HasTagV1) << path;
  }
}

// With preference 1 the fields come from the ID3v1 tag, while HasTagV2 still records that a v2 tag
// is present.
TEST(AudioFile, ID3v1PreferenceReadsTheOldTagAndNotesTheNewOne) {
  TAudioFile audio;
  audio.SetPreferredTag(1);
  audio.FileName = test::Fixture("foundation/v1v2.mp3");
  audio.LoadFile();
  EXPECT_EQ(audio.FileType, atMP3v1);
  EXPECT_TRUE(audio.Tags.HasTagV1);
  EXPECT_TRUE(audio.Tags.HasTagV2);
  EXPECT_EQ(audio.Tags.Title, "Title One");
  EXPECT_EQ(audio.Tags.TagVersion, "1.2");
  EXPECT_EQ(audio.Tags.TrackText, "3");
  EXPECT_EQ(audio.Tags.Genre, "Rock");
  EXPECT_TRUE(audio.HasPreferredTag());

  // The same object is reused, so these fields must come from the second file.
  audio.FileName = test::Fixture("foundation/v1only.mp3");
  audio.LoadFile();
  EXPECT_TRUE(audio.Tags.HasTagV1);
  EXPECT_FALSE(audio.Tags.HasTagV2);
  EXPECT_EQ(audio.Tags.Artist, "The Artist");
  EXPECT_EQ(audio.Tags.Year, "1999");
  EXPECT_EQ(audio.Tags.TrackNumber, 7);
  EXPECT_EQ(audio.Tags.Genre, "Pop");

  audio.FileName = test::Fixture("foundation/plain.mp3");
  audio.LoadFile();
  EXPECT_FALSE(audio.Tags.HasTagV1);
  EXPECT_FALSE(audio.Tags.HasTagV2);
  EXPECT_EQ(audio.Tags.TagVersion, "");
}

TEST(AudioFile, ID3v1TextsAreDecodedFromWindows1252) {
  test::TempDir dir;
  // An ID3v1 block is 128 bytes: "TAG", then 125 bytes of fields, with the title from offset 3 and
  // the genre index in the last byte.
  std::string block = "TAG" + test::Fill(125);
  // The two high bytes are read as Windows-1252 and must come out as the UTF-8 characters in the
  // expected title.
  block.replace(3, 5, "Caf\xE9\x80");
  block[127] = static_cast<char>(200);  // no such genre
  TAudioFile audio;
  audio.SetPreferredTag(1);
  // The block is appended after 500 filler bytes, so it is the last 128 bytes of the file, where
  // an ID3v1 tag sits.
  audio.FileName = dir.Write("x.mp3", test::Fill(500) + block);
  audio.LoadFile();
  EXPECT_EQ(audio.Tags.Title, "Café€");
  EXPECT_EQ(audio.Tags.TagVersion, "1.1");
  EXPECT_EQ(audio.Tags.TrackText, "0");
  EXPECT_EQ(audio.Tags.Genre, "");
}

TEST(AudioFile, HasPreferredTagByType) {
  struct Case {
    TAudioType type;
    int preferred;
    bool v1, v2, expected;
  } cases[] = {
      {atMP3v1, 1, true, false, true},  {atMP3v1, 1, false, true, false}, {atMP3v2, 2, false, true, true},
      {atMP3v2, 2, true, false, false}, {atOGG, 2, true, false, true},    {atWMA, 2, true, false, true},
      {atAPE, 2, true, false, true},    {atAAC, 1, true, false, true},    {atAAC, 2, true, false, false},
      {atFLAC, 2, false, true, true},   {atFLAC, 1, false, true, false},  {atUnknown, 2, true, true, false},
      // Musepack, WMV and ASF count their own tag (APEv2, ASF attributes),
      // under either preference.
      {atWMV, 2, true, false, true},    {atWMV, 1, false, true, false},   {atASF, 1, true, false, true},
      {atASF, 2, false, false, false},  {atMPC, 2, true, false, true},    {atMPC, 1, false, true, false},
      // ID3v2 in a chunk counts whatever the preference; else the own texts.
      {atWAV, 1, false, true, true},    {atWAV, 2, true, false, true},    {atAIFF, 1, false, false, false},
      {atDSF, 1, false, true, true},    {atTTA, 2, true, false, true},    {atWavPack, 2, false, true, false},
      {atWavPack, 1, true, false, true},
  };
  // FileType and the flags are set directly, with no load, so HasPreferredTag is judged on the
  // type, the preference and the two flags alone.
  TAudioFile audio;
  for (const auto& c : cases) {
    audio.FileType = c.type;
    audio.SetPreferredTag(c.preferred);
    audio.Tags.HasTagV1 = c.v1;
    audio.Tags.HasTagV2 = c.v2;
    EXPECT_EQ(audio.HasPreferredTag(), c.expected) << int(c.type) << " pref " << c.preferred;
  }
}

// GetReportName loads the given path into the object and joins year and album with a space.
TEST(AudioFile, ReportNameFromYearAndAlbum) {
  test::TempDir dir;
  TAudioFile audio;
  audio.SetPreferredTag(1);
  // Tag with year and album.
  std::string tagged = "TAG" + test::Fill(125);
  // ID3v1 offsets: title 3 to 32, artist 33 to 62, album 63 to 92, year 93 to 96.
  tagged.replace(63, 10, "Blue Album");
  tagged.replace(93, 4, "1999");
  EXPECT_EQ(audio.GetReportName(dir.Write("a.mp3", test::Fill(200) + tagged)), "1999 Blue Album");
  // Tag with empty year and album gives an empty name, not "Untitled".
  std::string empty_tag = "TAG" + test::Fill(125);
  // Only the title is written, so a tag is present but the name is empty rather than "Untitled".
  empty_tag.replace(3, 5, "Title");
  EXPECT_EQ(audio.GetReportName(dir.Write("b.mp3", test::Fill(200) + empty_tag)), "");
  // No tag at all.
  EXPECT_EQ(audio.GetReportName(dir.Write("c.mp3", test::Fill(300))), "Untitled");
  // The loaded values stay afterwards.
  audio.GetReportName(dir.File("a.mp3"));
  // The second load, of "b.mp3", would have left a different album, so this proves the reload of
  // "a.mp3".
  EXPECT_EQ(audio.Tags.Album, "Blue Album");
}

}  // namespace

namespace {

// Each name gets a fresh object and the same fixture bytes. The last name, with a single high
// byte, is not valid UTF-8, yet loading and the short name keep it byte for byte.
TEST(AudioFile, PathsKeepEveryCharacter) {
  test::TempDir dir;
  std::string bytes = test::ReadAll(test::Fixture("foundation/v1only.mp3"));
  // UTF-8 names in several scripts, and a name whose bytes are not UTF-8 at all.
  for (std::string name : {std::string("Émile – 日本語 😀.MP3"), std::string("Кино.mp3"), std::string("caf\xE9.mp3")}) {
    TAudioFile audio;
    audio.SetPreferredTag(1);
    audio.FileName = dir.Write(name, bytes);
    audio.LoadFile();
    EXPECT_TRUE(audio.Tags.HasTagV1) << name;
    EXPECT_EQ(audio.Tags.Title, "Stone Song") << name;
    EXPECT_EQ(audio.GetShortFileName(), name);
  }
}

}  // namespace

// The report dialog opens through the registered opener, with the list as
// the caller filled it, and never for an empty list.
TEST(AudioFile, ShowReportWizardHandsTheListToTheOpener) {
  // Records the list each call of the opener receives.
  std::vector<std::vector<std::string>> opened;
  SetReportWizardOpener([&](TAudioFile& audio) { opened.push_back(audio.FileList); });
  TAudioFile audio;
  // An empty FileList must not reach the opener.
  audio.ShowReportWizard();
  EXPECT_TRUE(opened.empty());
  audio.FileList = {"/m/c.mp3", "/m/a.ogg", "/m/b.flac"};
  audio.ShowReportWizard();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], audio.FileList);
  // Clearing the opener stops the calls. It also drops the lambda, whose reference to the local
  // vector would dangle after this test ends.
  SetReportWizardOpener(nullptr);
  audio.ShowReportWizard();
  EXPECT_EQ(opened.size(), 1u);
}
