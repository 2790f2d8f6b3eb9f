/*
 * Tests the report engine, which fills an HTML template with values from a list of audio files and
 * writes the page either as a preview in the temp folder or as an exported file. Each test of the
 * fixture points the engine at a temporary folder and gives it three tagged tracks of one album.
 * Messages meant for the user are collected in a vector instead of being shown. Preview writes a
 * template, runs BuildReport in Preview mode and returns the page as lines. Further tests cover
 * totals and their reuse, loading on several workers, export naming and pictures, failures,
 * progress, re-entry and cancellation, and the request proposed from the first file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/report_test_support.h"
#include "support/music_fixtures.h"
#include "toolkit/product.h"
#include "toolkit/program_info.h"

namespace {

using Frames = std::vector<std::pair<std::string, std::string>>;

// Three tagged tracks of one made-up album, and an engine over them.
class ReportEngine : public ::testing::Test {
 protected:
  // The tracks differ on purpose so a value shows which file it came from: only the first has a
  // year and genre, the second has a comment with CR LF, and the third has a link frame whose
  // value starts with a zero byte.
  void SetUp() override {
    test::PointEngineAt(engine, dir);
    tracks = {
        test::TaggedTrack(dir, "01.mp3", {{"TIT2", "Dawn"}, {"TPE1", "Ana"}, {"TALB", "First Light"},
                                          {"TRCK", "1/3"}, {"TDRC", "2003"}, {"TCON", "Ambient"}}),
        test::TaggedTrack(dir, "02.mp3", {{"TIT2", "Noon"}, {"TPE1", "Ana"}, {"TALB", "Second Light"},
                                          {"TRCK", "2/3"}, {"COMM", "one\r\ntwo"}}),
        test::TaggedTrack(dir, "03.mp3", {{"TIT2", "Dusk"}, {"TPE1", "Ben"}, {"TALB", "Last Light"},
                                          {"TRCK", "3/3"}, {"WXXX", std::string(1, '\0') + "http://x.example/"}}),
    };
    // FileList holds only paths, and each test may replace it before its generation.
    engine.FAudioFile.FileList = tracks;
    // The notifier captures this fixture, so TearDown clears it before the fixture is destroyed.
    SetMessageNotifier([this](const std::string& message) { messages.push_back(message); });
  }
  void TearDown() override { SetMessageNotifier(nullptr); }

  // Writes the template, previews it and gives the page's lines.
  std::vector<std::string> Preview(const std::string& template_text) {
    dir.Write("Templates/t.htm", template_text);
    engine.FTemplateName = "t.htm";
    // The template text goes into the failure message, so a failing case inside a loop can be told
    // apart from the others.
    EXPECT_EQ(engine.BuildReport(TReportMode::Preview), TReportResult::Done) << template_text;
    // PageLines splits the page into lines, so the expected lists below carry no line endings.
    return test::PageLines(test::ReadAll(dir.File("temp/album_preview.htm")));
  }

  test::TempDir dir;
  TReportEngine engine;
  std::vector<std::string> tracks;
  std::vector<std::string> messages;
};

// A sentinel in the expected lists. The footer holds generated text, so a matching page line is
// checked only by its FooterStart() prefix and its closing </p>.
const std::string kFooter = "@footer";

struct TemplateCase {
  const char* name;
  std::string template_text;
  std::vector<std::string> expected;  // kFooter stands for the footer line
};

TEST_F(ReportEngine, TemplatesGiveTheirPages) {
  // Every case runs over the three fixture tracks. Worked example for the counter case: two
  // {counter} lines in one block over three files give 1a 2b, 3a 4b, 5a 6b, because the counter
  // advances on each line that uses it and not once per file.
  const std::vector<TemplateCase> cases = {
      {"no block: once, first file's values, footer before </body>, indentation lost",
       "<html>\n  <body>\n\t<h1>{album}</h1>  \n\n</body>\n</html>\n",
       {"<html>", "<body>", "<h1>First Light</h1>", "", kFooter, "</body>", "</html>"}},
      {"two blocks list every file and restart the counter",
       "<!-- {repeat_begin} -->\n{counter}. {title}\n<!-- {repeat_end} -->\n"
       "<!-- {repeat_begin} -->\n  {counter}:{track}\n<!-- {repeat_end} -->",
       {"1. Dawn", "2. Noon", "3. Dusk", "1:1/3", "2:2/3", "3:3/3"}},
      {"two counter lines in a block advance by two per row",
       "<!-- {repeat_begin} -->\n{counter}a\n{counter}b\n<!-- {repeat_end} -->",
       {"1a", "2b", "3a", "4b", "5a", "6b"}},
      {"values outside blocks: first file before, last file after",
       "{album}\n<!-- {repeat_begin} -->\n<!-- {repeat_end} -->\n{album} {file_name}",
       {"First Light", "Last Light 03.mp3"}},
      {"begin marker without end marker runs to the end; its </body> gets no footer",
       "<body>\n<!-- {repeat_begin} -->\n{title}\n</body>",
       {"<body>", "Dawn", "</body>", "Noon", "</body>", "Dusk", "</body>"}},
      {"begin marker on the last line writes no row",
       "top\n<!-- {repeat_begin} -->", {"top"}},
      {"end marker outside a block, and markers without their blanks, stay as written",
       "<!-- {repeat_end} -->\n<!--{repeat_begin}-->\n<!-- {repeat_begin} --> x\n<!-- {REPEAT_BEGIN} -->",
       {"<!-- {repeat_end} -->", "<!--{repeat_begin}-->", "<!-- {repeat_begin} --> x", "<!-- {REPEAT_BEGIN} -->"}},
      {"charset: only the whole comment is a placeholder, in any letter case",
       "{charset}\n<!-- {CHARSET} -->",
       {"{charset}", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"}},
      {"early placeholders match in any letter case",
       "{ARTIST}/{Title}/{YEAR}/{genre}/{Track}/{ALBUM}/{Time}",
       {"Ana/Dawn/2003/Ambient/1/3/First Light/00:01"}},
      {"late placeholders only where written in lower case at least once",
       "{Counter}\n{counter} {Counter} {COUNTER}\n{Image} {IMAGE_NAME}\n{Comment}",
       {"{Counter}", "1 1 1", "{Image} {IMAGE_NAME}", "{Comment}"}},
      {"only an exact </body> outside blocks gets a footer",
       "</BODY>\n</body></html>\n  </body>  \n</body>",
       {"</BODY>", "</body></html>", kFooter, "</body>", kFooter, "</body>"}},
      {"stream values, link and counts",
       "<!-- {repeat_begin} -->\n{size}|{bitrate}|{sample_rate}|{link}|{total}\n<!-- {repeat_end} -->",
       {"4|32|22050||3", "4|32|22050||3", "4|32|22050|http://x.example/|3"}},
      {"comment with CR LF keeps its LF after the line break",
       "<!-- {repeat_begin} -->\n[{comment}]\n<!-- {repeat_end} -->",
       {"[]", "[one<br>\ntwo]", "[]"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = Preview(c.template_text);
    // On a size mismatch, ASSERT returns from the whole test and skips the later cases. This keeps
    // the index loop below within both vectors.
    ASSERT_EQ(lines.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (c.expected[i] == kFooter) {
        // The line is checked only at its two ends, because the text between them is produced by
        // the engine.
        EXPECT_TRUE(lines[i].starts_with(test::FooterStart()) && lines[i].ends_with("</p>")) << c.name << ": " << lines[i];
      } else {
        EXPECT_EQ(lines[i], c.expected[i]) << c.name << ", line " << i;
      }
    }
  }
}

TEST_F(ReportEngine, TitleIsTextAndImageMarkupUsesTheImageName) {
  // The title is inserted as plain text, so a placeholder written inside it is not expanded.
  engine.FTitle = "{artist} live";
  engine.FImageName = "cover.png";
  EXPECT_EQ(Preview("{page_title}\n{image}|{image_name}"),
            (std::vector<std::string>{"{artist} live", "<img src=\"cover.png\" alt=\"First Light\">|cover.png"}));
  // FImageUsed follows whether the last template contained {image}. The second preview shows that
  // the flag is reset and does not stay set.
  EXPECT_TRUE(engine.FImageUsed);
  Preview("no picture here {title}");
  EXPECT_FALSE(engine.FImageUsed);
}

TEST_F(ReportEngine, TotalsAreTheSumsOfTheRowsAndAreComputedOnce) {
  engine.FAudioFile.FileList.push_back(test::Fixture("mpeg/bigcover_v24.mp3"));  // 113 KB
  auto lines = Preview("<!-- {repeat_begin} -->\n{size} {time}\n<!-- {repeat_end} -->\n{total} {total_size} {total_time}");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "4 00:01");
  EXPECT_EQ(lines[3], "113 00:01");
  // Worked sums: three 4 KB tracks plus the 113 KB fixture give 125, and four files of one second
  // each give 00:04.
  EXPECT_EQ(lines[4], "4 125 00:04");

  // A later generation reuses the sums even when a file has gone since.
  std::filesystem::remove(tracks[0]);
  lines = Preview("<!-- {repeat_begin} -->\n{size}\n<!-- {repeat_end} -->\n{total_size}");
  // The first row now reads 0 because the file is read again and is gone. {total_size} still shows
  // the earlier 125, because the totals are not computed a second time.
  EXPECT_EQ(lines, (std::vector<std::string>{"0", "4", "4", "113", "125"}));
}

TEST_F(ReportEngine, ThousandsOfKilobytesAndHoursAreGrouped) {
  // With FTotalsReady set, the preset FTotalSize and FTotalTime are printed instead of sums over
  // the files.
  engine.FTotalsReady = true;
  engine.FTotalSize = 1234567;
  engine.FTotalTime = 3661;
  // 1234567 KB is grouped by threes with spaces. 3661 seconds is 1 h 1 min 1 s, which gives
  // 01:01:01.
  EXPECT_EQ(Preview("{total_size} {total_time}"), (std::vector<std::string>{"1 234 567 01:01:01"}));
  // A catalogue of 500 hours shows all three digits of its hours.
  engine.FTotalTime = 500 * 3600;
  // 500 * 3600 = 1 800 000 seconds. The hours field is not limited to two digits.
  EXPECT_EQ(Preview("{total_time}"), (std::vector<std::string>{"500:00:00"}));
}

TEST_F(ReportEngine, FilesWithoutTheID3v2TagShowTheirID3v1TagAndUnreadableFilesGiveEmptyRows) {
  engine.FAudioFile.FileList = {test::Fixture("foundation/v1only.mp3"), dir.File("missing.mp3"), tracks[1]};
  auto lines = Preview("<!-- {repeat_begin} -->\n{counter}|{title}|{track}|{genre}|{size}|{time}|{file_name}\n"
                       "<!-- {repeat_end} -->");
  // The ID3v1 file gives the plain track number 7. The missing file keeps only its counter, its
  // size of 0 and its file name. The second track has no genre frame, so its genre stays empty.
  EXPECT_EQ(lines, (std::vector<std::string>{"1|Stone Song|7|Pop|4|00:01|v1only.mp3", "2||||0||missing.mp3",
                                             "3|Noon|2/3||4|00:01|02.mp3"}));
}

// A file saved under another format's extension is read as what it holds,
// and its row names that type, whichever worker read it.
TEST_F(ReportEngine, MisnamedFilesShowTheTypeTheyHold) {
  const struct {
    const char* fixture;
    const char* name;
    const char* row;
  } cases[] = {
      {"mp4/tagged.m4a", "m4a.mp3", "m4a.mp3|MP4|44100"},
      {"foundation/plain.mp3", "mp3.m4a", "mp3.m4a|MP3|22050"},
      {"apeflac/stereo.flac", "flac.ogg", "flac.ogg|FLAC|44100"},
      {"foundation/plain.mp3", "named.mp3", "named.mp3|MP3|22050"},
  };
  std::vector<std::string> files, expected;
  for (const auto& c : cases) {
    // The fixture's bytes are copied under a name whose extension points to another format.
    files.push_back(dir.Write(c.name, test::ReadAll(test::Fixture(c.fixture))));
    expected.push_back(c.row);
  }
  // The same files run with one worker and with four, so the detected type cannot depend on which
  // worker loaded a file. FileList is set again before each run.
  for (unsigned jobs : {1u, 4u}) {
    engine.FJobs = jobs;
    engine.FAudioFile.FileList = files;
    EXPECT_EQ(Preview("<!-- {repeat_begin} -->\n{file_name}|{file_type}|{sample_rate}\n<!-- {repeat_end} -->"),
              expected)
        << jobs << " workers";
  }
}

bool IsOneOfTheFixtureCovers(const std::string& bytes) {
  // An empty read never counts as a match, even if a fixture file were empty.
  return !bytes.empty() &&
         (bytes == test::ReadAll(test::Fixture("mpeg/cover.jpg")) || bytes == test::ReadAll(test::Fixture("mpeg/cover.png")));
}

TEST_F(ReportEngine, ExportReplacesTheExtensionCreatesFoldersAndPutsThePictureBeside) {
  engine.FAudioFile.FileList = {test::Fixture("mpeg/eyed3_v24_utf8.mp3")};  // has a cover
  dir.Write("Templates/t.htm", "<p>{title}</p>\n<p>{image}</p>");
  // The template was written as t.htm but is requested as T.HTM.
  engine.FTemplateName = "T.HTM";  // names are looked up without regard to case
  engine.FImageName = "2021 Album.jpg";
  std::filesystem::create_directories(dir.File("out/deeper"));
  std::string old_target = dir.Write("out/deeper/report.htm", "an older report");
  // The .html extension is replaced by .htm, so the older report.htm is overwritten and no
  // report.html is ever created.
  engine.FOutputFileName = dir.File("out/deeper/report.html");
  ASSERT_EQ(engine.BuildReport(TReportMode::Export), TReportResult::Done);
  EXPECT_EQ(engine.FWrittenPath, old_target);
  // Exported lines end in CR LF. The space in the picture name is written as %20 in src, and alt
  // takes the album of the first file.
  EXPECT_EQ(test::ReadAll(old_target), "<p>Tïtle ♪</p>\r\n<p><img src=\"2021%20Album.jpg\" alt=\"Älbum\"></p>\r\n");
  // The picture is written beside the page under FImageName.
  EXPECT_TRUE(IsOneOfTheFixtureCovers(test::ReadAll(dir.File("out/deeper/2021 Album.jpg"))));
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/deeper/report.html")));

  // A new folder two levels down is created; without "{image}" no picture goes beside.
  dir.Write("Templates/t.htm", "<p>{title}</p>");
  // A name without an extension gets .htm appended, and the missing folders new and sub are
  // created.
  engine.FOutputFileName = dir.File("new/sub/plain");
  ASSERT_EQ(engine.BuildReport(TReportMode::Export), TReportResult::Done);
  EXPECT_EQ(test::ReadAll(dir.File("new/sub/plain.htm")), "<p>Tïtle ♪</p>\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("new/sub/2021 Album.jpg")));
  // A successful export sends no message.
  EXPECT_TRUE(messages.empty());
}

TEST_F(ReportEngine, PreviewAlwaysWritesThePictureIntoTheTempFolder) {
  engine.FAudioFile.FileList = {test::Fixture("mpeg/eyed3_v24_utf8.mp3"), tracks[0]};
  std::string shown;
  engine.OnShowPreview = [&](const std::string& path) { shown = path; };
  Preview("{title}");
  EXPECT_EQ(shown, dir.File("temp/album_preview.htm"));
  // Preview renames the picture to image.jpg in the temp folder, whatever name it had before. It
  // writes the picture here even though the template has no {image}.
  EXPECT_EQ(engine.FImageName, "image.jpg");
  EXPECT_TRUE(IsOneOfTheFixtureCovers(test::ReadAll(dir.File("temp/image.jpg"))));

  // A first file without a picture writes none.
  engine.FAudioFile.FileList = {tracks[0]};
  engine.FImageName = "none.jpg";
  Preview("{title}");
  EXPECT_FALSE(std::filesystem::exists(dir.File("temp/none.jpg")));
}

TEST_F(ReportEngine, FailuresAreToldAndWriteNothing) {
  struct FailureCase {
    const char* name;
    std::string template_name;
    std::string output;
    TReportResult result;
    std::string message;
  };
  // A regular file on the path makes the folder below it impossible to create.
  std::string blocker = dir.Write("blocker", "a file where a folder would have to be");
  // A folder already sits at the target's name, so the page file cannot be created there.
  std::filesystem::create_directories(dir.File("taken/report.htm"));
  dir.Write("Templates/good.htm", "<p>{title}</p>");
  // An empty template name gives NoTemplates and the download message. A bare file name and an
  // empty name both fail at the folder step.
  const std::vector<FailureCase> cases = {
      {"no template in the list", "", dir.File("r.htm"), TReportResult::NoTemplates,
       std::string("HTML Templates not found! You may download Templates from our web site: ") + kHomePage},
      {"template missing", "gone.htm", dir.File("r.htm"), TReportResult::Failed,
       "Cannot open file " + dir.File("Templates/gone.htm")},
      {"name without folder", "good.htm", "report.htm", TReportResult::Failed, "Unable to create directory"},
      {"empty name", "good.htm", "", TReportResult::Failed, "Unable to create directory"},
      {"folder cannot be made", "good.htm", blocker + "/sub/r.htm", TReportResult::Failed,
       "Unable to create directory"},
      {"target is a folder", "good.htm", dir.File("taken/report.htm"), TReportResult::Failed,
       "Cannot create file " + dir.File("taken/report.htm")},
  };
  for (const auto& c : cases) {
    messages.clear();
    engine.FTemplateName = c.template_name;
    engine.FOutputFileName = c.output;
    EXPECT_EQ(engine.BuildReport(TReportMode::Export), c.result) << c.name;
    // Each failure sends exactly one message.
    EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.name;
    // FWrittenPath stays empty after every failure.
    EXPECT_TRUE(engine.FWrittenPath.empty()) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("r.htm")));
  // The relative name is checked in the current working directory.
  EXPECT_FALSE(std::filesystem::exists("report.htm"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("temp/album_preview.htm")));
  // No temporary file is left beside the targets.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("taken")), {}), 1);
}

TEST_F(ReportEngine, ProgressRunsFromZeroCapsAtAHundredAndHides) {
  // 150 copies of one track give 150 rows, more than the 100 steps at which progress stops
  // growing.
  std::vector<std::string> many(150, tracks[0]);
  engine.FAudioFile.FileList = many;
  std::vector<int> positions;
  std::vector<bool> resets;
  int events = 0;
  engine.OnStepProgress = [&](int position) { positions.push_back(position); };
  engine.OnResetProgress = [&](bool visible) { resets.push_back(visible); };
  engine.OnProcessEvents = [&] { ++events; };
  Preview("a\n<!-- {repeat_begin} -->\n{title}\n<!-- {repeat_end} -->\nb");
  // Lines outside blocks (the begin marker included) and one step per row.
  ASSERT_EQ(positions.size(), 3u + 150u);
  // Step i reports i + 1 up to 100, so steps 100 through 153 all report 100.
  for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(positions[i], std::min<int>(static_cast<int>(i) + 1, 100));
  // Progress is shown when the generation starts and hidden when it ends.
  EXPECT_EQ(resets, (std::vector<bool>{true, false}));
  // Events run before every step and after every template line.
  EXPECT_EQ(events, 153 + 3);
}

TEST_F(ReportEngine, ARunningGenerationRefusesAnotherAndStopsWhenCancelled) {
  dir.Write("Templates/t.htm", "<!-- {repeat_begin} -->\n{title}\n<!-- {repeat_end} -->");
  engine.FTemplateName = "t.htm";
  std::vector<TReportResult> nested;
  // IsBusy is true inside the callback. A BuildReport started there returns Ignored instead of
  // running a second generation.
  engine.OnProcessEvents = [&] {
    EXPECT_TRUE(engine.IsBusy());
    // Only the first callback tries again, so the nested attempts stop after one.
    if (nested.empty()) nested.push_back(engine.BuildReport(TReportMode::Preview));
  };
  EXPECT_EQ(engine.BuildReport(TReportMode::Preview), TReportResult::Done);
  EXPECT_EQ(nested, std::vector<TReportResult>{TReportResult::Ignored});
  EXPECT_FALSE(engine.IsBusy());
  // Removing the page lets the cancelled run below show that it writes none.
  std::filesystem::remove(dir.File("temp/album_preview.htm"));

  int rows = 0;
  bool hidden = false;
  engine.OnProcessEvents = [&] {
    // Cancel is called on the second callback. The run then returns Cancelled, writes no page and
    // hides the progress.
    if (++rows == 2) engine.Cancel();
  };
  engine.OnResetProgress = [&](bool visible) { hidden = !visible; };
  EXPECT_EQ(engine.BuildReport(TReportMode::Preview), TReportResult::Cancelled);
  EXPECT_FALSE(std::filesystem::exists(dir.File("temp/album_preview.htm")));
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(engine.IsBusy());
  // The next request runs again.
  engine.OnProcessEvents = nullptr;
  // The cancel request does not carry over, so the next generation completes.
  EXPECT_EQ(engine.BuildReport(TReportMode::Preview), TReportResult::Done);
}

TEST_F(ReportEngine, KeepReadableFilesDropsTheRestAndItsValuesServeTheNextGeneration) {
  engine.FAudioFile.FileList = {tracks[0], dir.File("missing.mp3"), dir.Write("notes.mp3", "no audio"), tracks[2]};
  // Of four paths, the missing file and the text file without audio are dropped. The two tracks
  // remain, in their order.
  EXPECT_EQ(engine.KeepReadableFiles(), 2u);
  EXPECT_EQ(engine.FAudioFile.FileList, (std::vector<std::string>{tracks[0], tracks[2]}));
  // The files are not read again: a file gone since still shows its values.
  std::filesystem::remove(tracks[0]);
  // The values read by KeepReadableFiles serve this generation, so the deleted first track still
  // shows Dawn 4, and the total is 4 + 4 = 8.
  EXPECT_EQ(Preview("<!-- {repeat_begin} -->\n{title} {size}\n<!-- {repeat_end} -->\n{total_size}"),
            (std::vector<std::string>{"Dawn 4", "Dusk 4", "8"}));
  // Once a generation is over, the next one reads the files afresh.
  EXPECT_EQ(Preview("<!-- {repeat_begin} -->\n{title} {size}\n<!-- {repeat_end} -->"),
            (std::vector<std::string>{" 0", "Dusk 4"}));
}

TEST_F(ReportEngine, ProposedNameIsYearAndAlbumOrUntitled) {
  // The year and the album are joined with one space. Without a year, only the album remains.
  EXPECT_EQ(engine.ProposeReportName(), "2003 First Light");
  engine.FAudioFile.FileList = {tracks[1]};
  EXPECT_EQ(engine.ProposeReportName(), "Second Light");
  engine.FAudioFile.FileList = {test::Fixture("foundation/plain.mp3")};
  // A file with no tag at all proposes Untitled.
  EXPECT_EQ(engine.ProposeReportName(), "Untitled");
  engine.FAudioFile.FileList = {test::TaggedTrack(dir, "t.mp3", {{"TIT2", "only a title"}})};
  // A tag without year and album proposes an empty string, not Untitled.
  EXPECT_EQ(engine.ProposeReportName(), "");
}

// Both front ends start from this request. The name of the report file and
// of its picture is built one way from the proposed title, and a title that
// leaves no file name proposes "Untitled" for both.
TEST_F(ReportEngine, DefaultRequestProposesTitleFileAndPictureFromTheFirstFile) {
  const std::string v1_only = test::Id3v1Track(dir, "v1.mp3", "1987", "Tape Album");
  std::string long_album;
  // 299 two-byte é characters make 598 bytes.
  for (int i = 0; i < 299; ++i) long_album += "é";
  struct Case {
    const char* label;
    std::string first;
    std::string title;
    std::string base;
  };
  // Worked separator case: the slashes, colon and question mark are removed, and the space pair
  // around the removed slash stays, which gives "19992000 Live Who  Why". For the long album, 6
  // ASCII bytes plus 122 two-byte é give a 250-byte base, or 254 bytes with .htm. The cut falls
  // between two é, never inside one.
  const std::vector<Case> cases = {
      {"year and album", tracks[0], "2003 First Light", "2003 First Light"},
      {"ID3v1 only", v1_only, "1987 Tape Album", "1987 Tape Album"},
      {"no tag", test::Fixture("foundation/plain.mp3"), "Untitled", "Untitled"},
      {"tag without year and album", test::TaggedTrack(dir, "t.mp3", {{"TIT2", "only a title"}}), "", "Untitled"},
      {"separators and reserved characters",
       test::TaggedTrack(dir, "s.mp3", {{"TDRC", "1999/2000"}, {"TALB", "Live: Who? / Why"}}),
       "1999/2000 Live: Who? / Why", "19992000 Live Who  Why"},
      {"nothing but reserved characters", test::TaggedTrack(dir, "r.mp3", {{"TALB", "???"}}), "???", "Untitled"},
      {"nothing but punctuation", test::TaggedTrack(dir, "p.mp3", {{"TALB", "- ... -"}}), "- ... -", "Untitled"},
      {"dots alone", test::TaggedTrack(dir, "d.mp3", {{"TALB", ".."}}), "..", "Untitled"},
      // Cut to the longest name with its extension, not inside a character.
      {"300-character album", test::TaggedTrack(dir, "l.mp3", {{"TDRC", "2001"}, {"TALB", "x" + long_album}}),
       "2001 x" + long_album, "2001 x" + long_album.substr(0, 2 * 122)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A second file follows each first file, to show that only the first file shapes the request.
    engine.FAudioFile.FileList = {c.first, tracks[1]};
    // The folder is joined directly to the base name, so it is given with its trailing slash.
    const TReportRequest request = engine.DefaultRequest("/out/");
    EXPECT_EQ(request.Title, c.title);
    EXPECT_EQ(request.OutputFileName, "/out/" + c.base + ".htm");
    EXPECT_EQ(request.ImageName, c.base + ".jpg");
    // The proposed charset line is the same for every first file.
    EXPECT_EQ(request.CharsetLine, CharsetMetaLine("iso-8859-1"));
  }
  // SetRequest hands every field to the generation.
  engine.SetRequest({"T", "/o/r.htm", "r.jpg", "<meta charset=\"utf-8\">"});
  EXPECT_EQ(engine.FTitle, "T");
  EXPECT_EQ(engine.FOutputFileName, "/o/r.htm");
  EXPECT_EQ(engine.FImageName, "r.jpg");
  EXPECT_EQ(engine.FCharsetLine, "<meta charset=\"utf-8\">");
}

// The files of a report load on several workers, and the page is the same
// byte for byte whatever their number: every fixture (and a missing file),
// every per-file placeholder, the totals, with and without KeepReadableFiles
// before the generation as the command line does.
TEST(ParallelReport, PageIsTheSameWithOneWorkerOrMany) {
  test::TempDir dir;
  std::vector<std::string> files;
  for (const auto& path : test::MusicFixtures()) files.push_back(path.string());
  // A missing file is added so the empty row also has to match across worker counts.
  files.push_back(dir.File("missing.mp3"));
  std::filesystem::create_directories(dir.File("Templates"));
  dir.Write("Templates/all.htm",
            "<!-- {charset} -->\n{page_title}|{total}|{total_size}|{total_time}|{image}\n"
            "<!-- {repeat_begin} -->\n"
            "{counter}|{file_name}|{file_type}|{artist}|{album}|{year}|{genre}|{track}|{title}|{time}|{size}|"
            "{bitrate}|{sample_rate}|{link}|{comment}|{lyrics}|{channels}|{encoder}|{has_cover}|{full_path}\n"
            "<!-- {repeat_end} -->\n");
  for (bool keep_readable : {false, true}) {
    std::string sequential;
    for (unsigned jobs : {1u, 3u, 32u}) {
      SCOPED_TRACE(testing::Message() << jobs << " workers" << (keep_readable ? ", readable files only" : ""));
      // Each run uses a fresh engine, so no values read by an earlier run are reused.
      TReportEngine engine;
      test::PointEngineAt(engine, dir);
      engine.FTemplateName = "all.htm";
      engine.FJobs = jobs;
      engine.FAudioFile.FileList = files;
      if (keep_readable) {
        // More than half the files are kept, and at least the missing one is dropped.
        EXPECT_GT(engine.KeepReadableFiles(), files.size() / 2);
        EXPECT_LT(engine.FAudioFile.FileList.size(), files.size());
      }
      const size_t rows = engine.FAudioFile.FileList.size();
      ASSERT_EQ(engine.BuildReport(TReportMode::Preview), TReportResult::Done);
      const std::string page = test::ReadAll(dir.File("temp/album_preview.htm"));
      // One worker comes first in the list, so the sequential page exists before any page from
      // several workers is compared with it.
      if (jobs == 1) {
        // The two lines before the block, and one per file.
        ASSERT_EQ(test::PageLines(page).size(), 2 + rows);
        sequential = page;
      } else {
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing two whole pages.
        EXPECT_TRUE(page == sequential) << "the page differs from the one of a single worker";
      }
    }
  }
}

}  // namespace
