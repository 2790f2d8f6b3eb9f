// The tracklist row the core builds from a loaded file, and the text of each
// of its 19 cells as the list (and the CSV export) shows them.

#include <gtest/gtest.h>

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
