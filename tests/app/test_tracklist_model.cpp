/*
 * Exercises the track list model: loading rows from audio files through a shared TAudioFile,
 * refreshing them, sorting by header clicks, deleting, and what data() returns for the display,
 * colour, icon, alignment and tooltip roles. Most tests run inside ModelFixture, where a
 * QAbstractItemModelTester watches every insert, remove and reorder. Rows come either from real
 * fixture files via AddFiles or from hand-built TMyNodeData values via AppendRows, which reads no
 * file, so sort and colour rules can be set up exactly. Tests that change a file first copy the
 * fixture into a temporary folder.
 */
#include <QAbstractItemModelTester>
#include <QCollator>
#include <algorithm>
#include <QColor>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/node_data.h"
#include "app/tracklist_model.h"
#include "audiofile/audio_file.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A model with its tester alive for the model's whole life, so every
// change the tests make is checked against the item-model rules.
struct ModelFixture : testing::Test {
  // Declared before the model because the model is built with a reference to it; its tag
  // preference decides which tag every loaded row reports.
  TAudioFile audio;
  // Declared before the tester, so the tester is constructed after the model and destroyed before
  // it.
  TTracklistModel model{audio};
  // Fatal reporting stops the test at the first item-model rule broken by a model signal, rather
  // than logging it and going on.
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

  // The fixture starts with preference 2; PreferenceSwitchRefillsId3Rows switches it to 1 and
  // relies on this starting value.
  ModelFixture() { audio.SetPreferredTag(2); }

  // Display-role text of one cell, as a view would show it.
  QString Cell(int row, int column) const { return model.data(model.index(row, column)).toString(); }
  // The background is read from column 0 only; the tests treat it as the colour of the whole row.
  QColor Background(int row) const { return model.data(model.index(row, 0), Qt::BackgroundRole).value<QColor>(); }
  // Collects one column from top to bottom in the model's current order, so after a sort it shows
  // the sorted sequence.
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> out;
    for (int r = 0; r < model.rowCount(); ++r) out.push_back(Cell(r, column).toStdString());
    return out;
  }
};

// Builds a row by hand with a valid stream and a tag, so it takes the normal colour unless a test
// clears a flag; the file name is derived from the title, e.g. "Intro" gives "Intro.mp3".
TMyNodeData Node(const std::string& title, const std::string& track = "", int32_t number = 0) {
  TMyNodeData n;
  n.Title = title;
  n.TrackText = track;
  n.TrackNumber = number;
  n.FileName = title + ".mp3";
  n.StreamValid = true;
  n.HasTag = true;
  return n;
}

TEST_F(ModelFixture, AddsReadableFilesAndSkipsTheRestSilently) {
  // The temporary folder is itself added as a path below, so a directory is among the inputs too.
  test::TempDir dir;
  // An ID3 tag in front of bytes that are no MPEG audio: not taken.
  std::string fake = dir.Write("fake.mp3", test::ReadAll(test::Fixture("foundation/v1v2.mp3")).substr(0, 200) +
                                               test::Fill(4000, 0));
  // Of these eight inputs only three become rows: the two copies of the Ogg fixture and the WMA
  // file. The picture, the missing file, the text file, the folder and the fake MP3 are dropped
  // without an error.
  std::vector<std::string> paths = {
      test::Fixture("ogg/tagged_stereo.ogg"), test::Fixture("mpeg/cover.jpg"),   dir.File("missing.mp3"),
      test::Fixture("apeflac/reported.txt"),  dir.Path().string(),               fake,
      test::Fixture("ogg/tagged_stereo.ogg"), test::Fixture("wma/tagged.wma"),
  };
  // The return value counts every path handled, whether taken or not, so it equals the input size
  // even though five were skipped.
  EXPECT_EQ(model.AddFiles(paths), static_cast<int>(paths.size()));
  ASSERT_EQ(model.rowCount(), 3);
  // The same file twice gives two rows, in the order given.
  EXPECT_EQ(model.Row(0).FullPath, paths[0]);
  EXPECT_EQ(model.Row(1).FullPath, paths[0]);
  EXPECT_EQ(model.Row(2).FileName, "tagged.wma");
  // A second call appends to the existing rows: the readable MP3 is added and the missing Ogg
  // counts but adds nothing, so 3 rows become 4.
  EXPECT_EQ(model.AddFiles({test::Fixture("foundation/plain.mp3"), dir.File("missing.ogg")}), 2);
  EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(ModelFixture, CancelStopsAfterTheCurrentFileAndKeepsTheRowsAdded) {
  // Eight copies of one readable file, so every step would succeed and only the callback can stop
  // the loop.
  std::vector<std::string> paths(8, test::Fixture("foundation/plain.mp3"));
  std::vector<std::pair<int, int>> seen;
  // The callback runs after each file with the count so far and the total; returning false ends
  // the loop once that file is in.
  int handled = model.AddFiles(paths, [&](int done, int total) {
    seen.emplace_back(done, total);
    return done < 3;
  });
  // At done = 3 the callback returns false, so three files are taken, three rows exist and no call
  // for 4 of 8 is made.
  EXPECT_EQ(handled, 3);
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 8}, {2, 8}, {3, 8}}));
  // A refresh stopped the same way leaves the later rows as they were.
  EXPECT_EQ(model.RefreshAll([](int done, int) { return done < 2; }), 2);
}

TEST_F(ModelFixture, RowCopiesTheLoadedValues) {
  // The WMA fixture carries a title, an artist, track "3/12", a picture and lyrics, so every flag
  // and column that depends on them can be checked from one row.
  model.AddFiles({test::Fixture("wma/tagged.wma")});
  ASSERT_EQ(model.rowCount(), 1);
  const TMyNodeData& row = model.Row(0);
  EXPECT_EQ(row.Title, "Morning Tone");
  EXPECT_EQ(row.Artist, "Test Artist");
  EXPECT_EQ(row.TrackText, "3/12");
  // The track text stays as stored, while the number takes the part before the slash: "3/12" gives
  // 3.
  EXPECT_EQ(row.TrackNumber, 3);
  EXPECT_TRUE(row.HasTag && row.StreamValid && row.HasPicture && row.HasLyrics);
  EXPECT_EQ(row.FileType, atWMA);
  EXPECT_EQ(RowIconIndex(row), riWmaTag);
  // Cells are read through data(), so these lines check the column formatting rather than the
  // stored fields.
  EXPECT_EQ(Cell(0, colFileName), "tagged.wma");
  EXPECT_EQ(Cell(0, colFileType), "WMA");
  EXPECT_EQ(Cell(0, colFileSize), QString::number(row.FileSizeKB));
  // The lyrics column shows no text; the presence of lyrics is shown only by the decoration icon
  // checked next.
  EXPECT_EQ(Cell(0, colLyrics), "");
  EXPECT_FALSE(model.data(model.index(0, colLyrics), Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_FALSE(model.data(model.index(0, colImage), Qt::DecorationRole).value<QIcon>().isNull());
  // Columns without an icon return an empty variant rather than a null icon.
  EXPECT_TRUE(model.data(model.index(0, colTitle), Qt::DecorationRole).isNull());
}

TEST(RowIcon, ByTypeAndTags) {
  struct Case {
    TAudioType type;
    bool v1, v2;
    // Expected icon index for that file type with the two tag flags as given.
    uint8_t icon;
  } cases[] = {
      {atMP3v2, true, true, 7},  {atMP3v1, false, false, 8}, {atAAC, true, false, 9},  {atFLAC, false, true, 10},
      {atOGG, true, false, 11},  {atOGG, false, true, 12},   {atWMV, true, false, 13}, {atASF, false, false, 14},
      {atAPE, true, false, 17},  {atMPC, false, false, 18},  {atUnknown, true, true, 19},
  };
  // The three-argument form is fed the flags directly; on a failing case the type is printed as a
  // number.
  for (const Case& c : cases) EXPECT_EQ(RowIconIndex(c.type, c.v1, c.v2), c.icon) << int(c.type);
}

TEST_F(ModelFixture, PreferenceSwitchRefillsId3Rows) {
  // The v1-only fixture holds no tag of the kind the fixture prefers, so the row loads with HasTag
  // false.
  model.AddFiles({test::Fixture("foundation/v1only.mp3")});
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_FALSE(model.Row(0).HasTag);
  EXPECT_EQ(RowIconIndex(model.Row(0)), riId3V1);
  EXPECT_EQ(model.Row(0).TagVersion, "");
  // Row 0 is even, so it takes the even colour of the no-chosen-tag state, the same as row 2 in
  // RowColoursByRowNumberAndFlags.
  EXPECT_EQ(Background(0), QColor(0xFF, 0xE1, 0xE1));
  audio.SetPreferredTag(1);
  // RefreshAll rereads every row under the new preference and returns how many it handled, here
  // the one row.
  EXPECT_EQ(model.RefreshAll(), 1);
  EXPECT_TRUE(model.Row(0).HasTag);
  EXPECT_EQ(model.Row(0).FileType, atMP3v1);
  EXPECT_NE(model.Row(0).TagVersion, "");
  // Now that a tag of the chosen kind is found, the row falls back to the normal even colour.
  EXPECT_EQ(Background(0), QColor(0xFF, 0xFF, 0xFF));
}

TEST_F(ModelFixture, RefreshKeepsTheRowOfAFileThatMovedAway) {
  test::TempDir dir;
  // The fixture is copied so the copy can be renamed without touching the shared file.
  std::string path = dir.File("moving.ogg");
  fs::copy_file(test::Fixture("ogg/tagged_stereo.ogg"), path);
  model.AddFiles({test::Fixture("wma/tagged.wma"), path});
  ASSERT_EQ(model.rowCount(), 2);
  // The file is renamed after loading, so the refresh below finds nothing at the stored path.
  fs::rename(path, dir.File("moved.ogg"));
  model.RefreshAll();
  ASSERT_EQ(model.rowCount(), 2);
  const TMyNodeData& row = model.Row(1);
  // Path and file name stay as first loaded, but every value read from the file is cleared and the
  // stream is marked invalid.
  EXPECT_EQ(row.FullPath, path);
  EXPECT_EQ(row.FileName, "moving.ogg");
  EXPECT_EQ(row.Title, "");
  EXPECT_EQ(row.BitRate, 0u);
  EXPECT_FALSE(row.StreamValid);
  EXPECT_FALSE(row.HasLyrics);
  EXPECT_EQ(Background(1), QColor(0xFF, 0xDD, 0xFF));  // odd row without stream values
  // The other row is reread normally, so one failing file leaves its neighbour intact.
  EXPECT_EQ(model.Row(0).Title, "Morning Tone");
  EXPECT_EQ(Background(0), QColor(0xFF, 0xFF, 0xFF));
}

TEST_F(ModelFixture, RowColoursByRowNumberAndFlags) {
  // Six rows cover the normal, no-tag and no-stream states, each once on an even row and once on
  // an odd row.
  std::vector<TMyNodeData> rows(6, Node("x"));
  rows[2].HasTag = false;
  rows[3].HasTag = false;
  rows[4].StreamValid = false;
  rows[5].StreamValid = false;
  rows[5].HasTag = false;  // the later rule wins
  // AppendRows takes the values as given, without reading any file, so the flags set above reach
  // the colour rule unchanged.
  model.AppendRows(rows);
  // These are rows 0 to 5 in order: normal, no tag and no stream, each as an even row followed by
  // an odd row. Row 5 has neither a tag nor a stream, yet it shows the no-stream colour.
  const QColor expected[] = {{0xFF, 0xFF, 0xFF}, {0xF8, 0xF8, 0xF8}, {0xFF, 0xE1, 0xE1},
                             {0xFF, 0xD5, 0xD5}, {0xFF, 0xE8, 0xFF}, {0xFF, 0xDD, 0xFF}};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(Background(r), expected[r]) << r;
}

TEST_F(ModelFixture, TrackSortsByNumberWhenBothHaveOneElseByText) {
  // Rows a and c both carry number 10, so they tie and keep their added order, putting 10 before
  // 10/12; 9 sorts before 10 by number, though "9" comes after "10" as text.
  model.AppendRows({Node("a", "10", 10), Node("b", "9", 9), Node("c", "10/12", 10)});
  model.HeaderClick(colTrack);
  EXPECT_EQ(Column(colTrack), (std::vector<std::string>{"9", "10", "10/12"}));
  model.ClearList();
  // With track number 0 the rows fall back to text order, so "A" comes first although it was added
  // second.
  model.AppendRows({Node("a", "B"), Node("b", "A")});
  // SortRows sorts by the given column and order directly, without the toggling a header click
  // does.
  model.SortRows(colTrack, Qt::AscendingOrder);
  EXPECT_EQ(Column(colTrack), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ModelFixture, TitleSortFollowsTheCollationAndASecondClickReversesItStably) {
  // Equal titles carry their first position in the album field.
  std::vector<TMyNodeData> rows;
  // Seven titles with repeated words in both letter cases; the album field keeps each row's start
  // index, 0 to 6, for checking ties.
  const char* titles[] = {"beta", "Alpha", "alpha", "Beta", "beta", "gamma", "Alpha"};
  for (int i = 0; i < 7; ++i) {
    rows.push_back(Node(titles[i]));
    rows.back().Album = std::to_string(i);
  }
  model.AppendRows(rows);
  // The sort (collation keys made once) agrees with a locale compare of
  // each neighbouring pair, case-sensitive.
  QCollator collator{QLocale()};
  // Case-sensitive like the model, so "Alpha" and "alpha" do not compare equal and must not be
  // treated as ties.
  collator.setCaseSensitivity(Qt::CaseSensitive);
  auto check = [&](bool descending) {
    for (int r = 0; r + 1 < model.rowCount(); ++r) {
      int c = collator.compare(Cell(r, colTitle), Cell(r + 1, colTitle));
      // For descending order the comparison is negated, so the same not-greater test applies.
      if (descending) c = -c;
      EXPECT_LE(c, 0) << "row " << r;
      if (c == 0) {
        // Only true ties reach this check; their album numbers must rise, which means the added
        // order is kept in both directions.
        EXPECT_LT(Cell(r, colAlbum).toInt(), Cell(r + 1, colAlbum).toInt()) << "tie order at row " << r;
      }
    }
  };
  // A first click on a column sorts it ascending.
  model.HeaderClick(colTitle);
  EXPECT_EQ(model.SortOrder(), Qt::AscendingOrder);
  check(false);
  // Letter case decides between equal words: "Alpha" and "alpha" are not
  // ties kept in their first order (which would interleave them), so each
  // spelling forms one run.
  std::vector<std::string> sorted = Column(colTitle);
  auto first_upper = std::find(sorted.begin(), sorted.end(), "Alpha");
  // The reverse iterator's base points just past the last "Alpha", so the range runs from the
  // first "Alpha" to the last.
  auto last_upper = std::find(sorted.rbegin(), sorted.rend(), "Alpha").base();
  // Two "Alpha" in that range means no "alpha" sits between them.
  EXPECT_EQ(std::count(first_upper, last_upper, "Alpha"), 2) << "spellings interleave";
  // A second click on the same column switches to descending.
  model.HeaderClick(colTitle);
  EXPECT_EQ(model.SortOrder(), Qt::DescendingOrder);
  check(true);
  // "gamma" is the only title starting with g, so it leads the descending order.
  EXPECT_EQ(Cell(0, colTitle), "gamma");
  // Another column starts ascending again.
  model.HeaderClick(colAlbum);
  EXPECT_EQ(model.SortOrder(), Qt::AscendingOrder);
  // The album field holds the original indices, so sorting by it restores the added order.
  EXPECT_EQ(Column(colAlbum), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
}

TEST_F(ModelFixture, NumberAndFlagColumnsAndTheFileTypeColumnThatKeepsTheOrder) {
  std::vector<TMyNodeData> rows = {Node("a"), Node("b"), Node("c")};
  rows[0].BitRate = 320;
  rows[1].BitRate = 64;
  rows[2].BitRate = 128;
  rows[0].HasLyrics = true;
  rows[0].FileType = atOGG;
  rows[1].FileType = atMP3v2;
  rows[2].FileType = atFLAC;
  model.AppendRows(rows);
  // Two clicks, one in each direction, leave the rows in their added order although their types
  // differ.
  model.HeaderClick(colFileType);
  EXPECT_EQ(Column(colTitle), (std::vector<std::string>{"a", "b", "c"}));
  model.HeaderClick(colFileType);
  EXPECT_EQ(Column(colTitle), (std::vector<std::string>{"a", "b", "c"}));
  model.HeaderClick(colBitrate);
  // Bit rates sort as numbers; as text the order would be 128, 320, 64.
  EXPECT_EQ(Column(colBitrate), (std::vector<std::string>{"64", "128", "320"}));
  model.HeaderClick(colLyrics);
  // Only row a has lyrics, so the ascending order puts it last.
  EXPECT_EQ(Column(colTitle).back(), "a");  // with lyrics after without
  // Each column in turn is sorted descending; the tester checks every reorder signal and no row is
  // lost.
  for (int column = 0; column < kColumnCount; ++column) model.SortRows(column, Qt::DescendingOrder);
  EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(ModelFixture, DeleteRowsAndClear) {
  model.AppendRows({Node("a"), Node("b"), Node("c"), Node("d"), Node("e")});
  // An empty index list changes nothing.
  model.DeleteRows({});
  EXPECT_EQ(model.rowCount(), 5);
  // Indices refer to the current rows and may repeat or come in any order: rows 1, 3 and 4 (b, d
  // and e) go, leaving a and c.
  model.DeleteRows({3, 1, 4, 1});
  EXPECT_EQ(Column(colTitle), (std::vector<std::string>{"a", "c"}));
  // After the previous delete, 0 and 1 are the two rows left, so the list ends empty.
  model.DeleteRows({0, 1});
  EXPECT_EQ(model.rowCount(), 0);
  model.AppendRows({Node("a"), Node("b")});
  model.ClearList();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ModelFixture, HintLines) {
  TMyNodeData row = Node("Intro", "7", 7);
  row.FileName = "intro.mp3";
  row.Artist = "Artist";
  row.Album = "Album";
  row.DurationText = "01:05";
  row.FileSizeKB = 1234;
  row.BitRate = 128;
  row.SampleRate = 44100;
  row.Comment = "a comment";
  // Lines are joined with carriage returns. The title is prefixed with the track text and " - ",
  // and 1234 KB is shown as "1.234 Kb" with a thousands separator.
  EXPECT_EQ(TTracklistModel::RowHint(row),
            "intro.mp3\rArtist: Artist\rAlbum: Album\rTitle: 7 - Intro\rTime/Size: 01:05 sec / 1.234 Kb\r"
            "Bitrate/Hz: 128 / 44100");
  row.TrackText.clear();
  // Without track text, the title line carries the title alone.
  EXPECT_NE(TTracklistModel::RowHint(row).find("\rTitle: Intro\r"), std::string::npos);
  model.AppendRows({row});
  // The size cell shows the plain number, unlike the hint.
  EXPECT_EQ(Cell(0, colFileSize), "1234");
  // The comment column's tooltip is the comment itself.
  EXPECT_EQ(model.data(model.index(0, colComment), Qt::ToolTipRole).toString(), "a comment");
  // In the title column's tooltip, the hint's carriage returns come out as newlines.
  EXPECT_TRUE(model.data(model.index(0, colTitle), Qt::ToolTipRole).toString().contains("\nTitle: Intro\n"));
  // A row without lyrics gets this fixed text as its lyrics tooltip.
  EXPECT_EQ(model.data(model.index(0, colLyrics), Qt::ToolTipRole).toString(), "No Lyrics.");
}

TEST_F(ModelFixture, LyricsHintReadsTheFileAtThatMoment) {
  test::TempDir dir;
  std::string path = dir.File("song.ogg");
  fs::copy_file(test::Fixture("ogg/tagged_stereo.ogg"), path);
  model.AddFiles({path});
  ASSERT_EQ(model.rowCount(), 1);
  // A separate TAudioFile loads the same file to supply the expected lyrics.
  TAudioFile reference;
  reference.FileName = path;
  reference.LoadFile();
  ASSERT_FALSE(reference.Tags.Lyrics.empty());
  EXPECT_EQ(model.data(model.index(0, colLyrics), Qt::ToolTipRole).toString().toStdString(), reference.Tags.Lyrics);
  // The file is replaced by one without lyrics: the hint follows the file.
  fs::copy_file(test::Fixture("ogg/no_comments.ogg"), path, fs::copy_options::overwrite_existing);
  // The row was never refreshed, yet the tooltip changed, so the lyrics are read from disk each
  // time the tip is requested.
  EXPECT_EQ(model.data(model.index(0, colLyrics), Qt::ToolTipRole).toString(), "No Lyrics.");
}

// The status text joins the row total and the selected count.
TEST(Tracklist, StatusText) { EXPECT_EQ(StatusText(12, 3), "Total: 12 Selected: 3"); }

}  // namespace
