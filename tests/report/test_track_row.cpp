// The tracklist row the core builds from a loaded file, and the text of each
// of its 19 cells as the list (and the CSV export) shows them.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "audiofile/audio_file.h"
#include "report/engine/track_row.h"
#include "support/test_support.h"

namespace {

TMyNodeData LoadedRow(const std::string& path) {
  TAudioFile audio;
  audio.FileName = path;
  audio.LoadFile();
  TMyNodeData row;
  FillNode(row, audio);
  return row;
}

TEST(TrackRow, EveryCellOfALoadedFile) {
  std::string path = test::Fixture("wma/tagged.wma");
  TMyNodeData row = LoadedRow(path);
  const std::string expected[kColumnCount] = {
      "tagged.wma", "Morning Tone", "Test Album", "Test Artist", "2021", "Ambient", "3/12",
      "A comment",  "64",           "44100",      "12",          "00:01", "12.0.17763.1", "Stereo",
      path,         "WMA",          "",           "",            "",
  };
  for (int column = 0; column < kColumnCount; ++column)
    EXPECT_EQ(ColumnText(row, column), expected[column]) << ColumnName(column);
  // Lyrics and picture show as icons, not text; the row still knows of them.
  EXPECT_TRUE(row.HasLyrics && row.HasPicture);
  EXPECT_TRUE(row.HasTagV1 && !row.HasTagV2);
}

// Every text column shows its own field: with each field of a row set to a
// value of its own, no two columns show the same text and none is empty.
TEST(TrackRow, EachTextColumnShowsItsOwnField) {
  TMyNodeData row;
  row.FileName = "name.ogg";
  row.Title = "title";
  row.Album = "album";
  row.Artist = "artist";
  row.Year = "1999";
  row.Genre = "genre";
  row.TrackText = "3/9";
  row.Comment = "comment";
  row.BitRate = 128;
  row.SampleRate = 44100;
  row.FileSizeKB = 4321;
  row.DurationText = "03:25";
  row.TagVersion = "version";
  row.ChannelMode = "Stereo";
  row.FullPath = "/music/name.ogg";
  row.FileType = atOGG;
  row.Encoder = "encoder";
  row.HasLyrics = row.HasPicture = true;
  std::set<std::string> seen;
  for (int column = 0; column < kColumnCount; ++column) {
    std::string text = ColumnText(row, column);
    if (column == colLyrics || column == colImage) {
      EXPECT_EQ(text, "") << ColumnName(column);  // an icon in the list
      continue;
    }
    EXPECT_NE(text, "") << ColumnName(column);
    EXPECT_TRUE(seen.insert(text).second) << ColumnName(column) << " repeats " << text;
  }
}

TEST(TrackRow, ColumnNamesInListOrderAndNothingOutsideTheList) {
  EXPECT_EQ(ColumnName(colFileName), "File Name");
  EXPECT_EQ(ColumnName(colFullPath), "Full path");
  EXPECT_EQ(ColumnName(colImage), "Image");
  for (int column = 0; column < kColumnCount; ++column) EXPECT_FALSE(ColumnName(column).empty()) << column;
  TMyNodeData row;
  row.Title = "x";
  for (int column : {-1, int(kColumnCount), 1000}) {
    EXPECT_EQ(ColumnName(column), "") << column;
    EXPECT_EQ(ColumnText(row, column), "") << column;
  }
}

// The track and time texts are cut by characters, never inside one.
TEST(TrackRow, TrackAndTimeTextsAreCutByCharacters) {
  TAudioFile audio;
  audio.FileName = "/music/\xC3\xA9t\xC3\xA9.mp3";
  audio.Tags.TrackText = "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84/xx";
  audio.Stream.DurationText = "1234567:00:00";
  TMyNodeData row;
  FillNode(row, audio);
  EXPECT_EQ(ColumnText(row, colTrack), "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84/x");
  EXPECT_EQ(ColumnText(row, colTime), "1234567:00");
  EXPECT_EQ(ColumnText(row, colFileName), "\xC3\xA9t\xC3\xA9.mp3");
}

}  // namespace
