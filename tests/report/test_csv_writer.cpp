// The tracklist as CSV: each field quoted where RFC 4180 needs it, a header
// of column names after the byte-order mark, CR LF row ends, and every row
// read back to the texts it was made from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/engine/csv_writer.h"
#include "report/report_test_support.h"

namespace {

const std::string kBom = "\xEF\xBB\xBF";

TEST(CsvWriter, FieldsAreQuotedOnlyWhereNeeded) {
  struct Case {
    std::string text;
    std::string field;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {" spaced out ", " spaced out "},
      {"\xC3\x9C" "ber \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xC3\x9C" "ber \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"one\r\ntwo", "\"one\r\ntwo\""},
      {"cr\ronly", "\"cr\ronly\""},
      {"lf\nonly", "\"lf\nonly\""},
      {"'single' ;semicolon\ttab", "'single' ;semicolon\ttab"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    AppendCsvField(out, c.text);
    EXPECT_EQ(out, "x" + c.field) << c.text;
  }
}

TMyNodeData Row(const std::string& title, const std::string& comment) {
  TMyNodeData row;
  row.FileName = title + ".mp3";
  row.FullPath = "/music/" + row.FileName;
  row.Title = title;
  row.Comment = comment;
  row.BitRate = 320;
  row.DurationText = "03:25";
  row.FileType = atMP3v2;
  return row;
}

TEST(CsvWriter, HeaderOfTheNineteenColumnsAfterTheByteOrderMark) {
  std::string text = CsvText({}, AllColumns());
  EXPECT_EQ(text, kBom +
                      "File Name,Title,Album,Artist,Year,Genre,Track,Comment,Bitrate,Samplerate,File size,Time,"
                      "Version,Channels,Full path,File Type,Encoder,Lyrics,Image\r\n");
}

// Values with every character that needs quoting come back whole, one
// record per file, each with all 19 fields.
TEST(CsvWriter, RowsReadBackToTheTextsOfTheList) {
  std::vector<TMyNodeData> rows = {
      Row("Hello, \"World\"", "first line\r\nsecond line"),
      Row("Plain", "lone\rCR and lone\nLF"),
      Row("", ""),
  };
  rows[1].HasLyrics = true;
  rows[2].HasPicture = true;
  std::string text = CsvText(rows, AllColumns());
  ASSERT_TRUE(text.starts_with(kBom));
  test::CsvRecords records = test::ParseCsv(text.substr(kBom.size()));
  ASSERT_EQ(records.size(), rows.size() + 1);
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string>& record = records[r + 1];
    ASSERT_EQ(record.size(), size_t{kColumnCount}) << r;
    for (int c = 0; c < kColumnCount; ++c) {
      std::string expected = c == colLyrics || c == colImage ? CsvCellText(rows[r], c) : ColumnText(rows[r], c);
      EXPECT_EQ(record[size_t(c)], expected) << r << " " << ColumnName(c);
    }
  }
  EXPECT_EQ(records[1][colTitle], "Hello, \"World\"");
  EXPECT_EQ(records[1][colComment], "first line\r\nsecond line");
  EXPECT_EQ(records[1][colBitrate], "320");
  EXPECT_EQ(records[1][colFileType], "MP3");
  // The icon columns say in words what the list's icons say.
  EXPECT_EQ(records[1][colLyrics], "");
  EXPECT_EQ(records[2][colLyrics], "Yes");
  EXPECT_EQ(records[2][colImage], "");
  EXPECT_EQ(records[3][colImage], "Yes");
}

// The window exports its visible columns in display order.
TEST(CsvWriter, ChosenColumnsInTheOrderGiven) {
  TMyNodeData row = Row("Intro", "x");
  row.HasLyrics = true;
  EXPECT_EQ(CsvText({row}, {colTime, colTitle, colLyrics}), kBom + "Time,Title,Lyrics\r\n03:25,Intro,Yes\r\n");
  EXPECT_EQ(CsvText({row}, {}), kBom + "\r\n\r\n");
}

}  // namespace
