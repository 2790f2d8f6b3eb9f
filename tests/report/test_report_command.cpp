// velloran-report without --json: the report written from the command line.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <climits>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "audiofile/audio_file.h"
#include "report/engine/csv_writer.h"
#include "report/engine/templates.h"
#include "report/report_test_support.h"
#include "toolkit/base64.h"
#include "toolkit/product.h"

namespace {

struct TRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs velloran-report with arguments in folder cwd, as the user named by
// run_as (a setpriv option list) when one is given; standard output goes to
// stdout_to when one is given (out then stays empty).
TRun RunReport(const std::string& cwd, const std::string& args, const std::string& stdout_to = "",
               const std::string& run_as = "") {
  test::TempDir capture;
  std::string command = "cd " + Quote(cwd) + " && " + (run_as.empty() ? "" : "setpriv " + run_as + " ") +
                        std::string(VELLORAN_BIN_DIR) + "/velloran-report " + args + " >" +
                        Quote(stdout_to.empty() ? capture.File("out") : stdout_to) + " 2>" + Quote(capture.File("err"));
  int status = std::system(command.c_str());
  TRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (stdout_to.empty()) run.out = test::ReadAll(capture.File("out"));
  run.err = test::ReadAll(capture.File("err"));
  return run;
}

class ReportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.File("music/sub"));
    first = test::TaggedTrack(dir, "music/01.mp3",
                              {{"TIT2", "One"}, {"TALB", "Glass Harbour"}, {"TDRC", "2019"}, {"TPE1", "Ana"}});
    second = test::TaggedTrack(dir, "music/sub/02.mp3", {{"TIT2", "Two"}, {"TALB", "Glass Harbour"}});
    dir.Write("music/notes.txt", "not music");
    dir.Write("music/broken.mp3", "");
    rows_template = dir.Write("rows.htm", "<!-- {repeat_begin} -->\n{counter} {file_name} {title}\n<!-- {repeat_end} -->");
    std::filesystem::create_directories(dir.File("work"));
  }

  test::TempDir dir;
  std::string first, second, rows_template;
};

TEST_F(ReportCommand, ExportsTheProposedNameInTheCurrentFolderAndPrintsIt) {
  TRun run = RunReport(dir.File("work"), Quote(dir.File("music")));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, dir.File("work/2019 Glass Harbour.htm") + "\n");
  // The text file and the empty MP3 of the folder.
  EXPECT_EQ(run.err, "2 files skipped (not music or unreadable)\n");
  std::string page = test::ReadAll(dir.File("work/2019 Glass Harbour.htm"));
  EXPECT_NE(page.find("<title>2019 Glass Harbour</title>"), std::string::npos);
  EXPECT_NE(page.find("charset=iso-8859-1"), std::string::npos);
}

TEST_F(ReportCommand, FoldersAreWalkedInNameOrderAndEachUsableFileIsTakenOnce) {
  TRun run = RunReport(dir.File("work"), "--template " + Quote(rows_template) + " -o out " + Quote(dir.File("music")) +
                                             " " + Quote(second) + " ../music/01.mp3 " + Quote(dir.File("music/notes.txt")));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, dir.File("work/out.htm") + "\n");
  EXPECT_EQ(test::ReadAll(dir.File("work/out.htm")), "1 01.mp3 One\r\n2 02.mp3 Two\r\n");
}

TEST_F(ReportCommand, JobsLoadTheFilesOfAReportAtOnceAndChangeNothingOnThePage) {
  for (const char* jobs : {"-j 1", "--jobs 8"}) {
    TRun run = RunReport(dir.File("work"), std::string(jobs) + " --template " + Quote(rows_template) + " -o out " +
                                               Quote(dir.File("music")));
    ASSERT_EQ(run.exit_code, 0) << jobs << ": " << run.err;
    EXPECT_EQ(test::ReadAll(dir.File("work/out.htm")), "1 01.mp3 One\r\n2 02.mp3 Two\r\n") << jobs;
  }
}

TEST_F(ReportCommand, OptionsSetTitleCharsetAndTarget) {
  std::string title_template = dir.Write("title.htm", "<!-- {charset} -->\n{page_title}|{title}");
  std::string cyrillic = test::TaggedTrack(dir, "c.mp3", {{"TIT2", "Тест"}});
  TRun run = RunReport(dir.File("work"), "--template " + Quote(title_template) +
                                             " --title 'My list' --charset windows-1251 -o sub/dir/r.html " +
                                             Quote(cyrillic));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test::ReadAll(dir.File("work/sub/dir/r.htm")),
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n"
            "My list|\xD2\xE5\xF1\xF2\r\n");

  // A tag without year and album proposes an empty title; the file is then
  // called Untitled.htm rather than the hidden ".htm".
  run = RunReport(dir.File("work"),
                  "--template " + Quote(title_template) + " --charset-line '<meta charset=\"utf-8\">' " + Quote(cyrillic));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, dir.File("work/Untitled.htm") + "\n");
  EXPECT_EQ(test::ReadAll(dir.File("work/Untitled.htm")), "<meta charset=\"utf-8\">\r\n|Тест\r\n");
}

TEST_F(ReportCommand, AShippedTemplateIsFoundByNameInAnyLetterCase) {
  TRun run = RunReport(dir.File("work"), "--template CATALOGUE.HTM -o cat " + Quote(first));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(test::ReadAll(dir.File("work/cat.htm")).find("Glass Harbour"), std::string::npos);
}

// A template is found by its name without ".htm" too; a name that finds
// none is told with the names there are.
TEST_F(ReportCommand, TemplateNamesWithoutExtensionAndTheListOfTemplates) {
  TRun run = RunReport(dir.File("work"), "--template Catalogue -o cat " + Quote(first));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(test::ReadAll(dir.File("work/cat.htm")).find("Glass Harbour"), std::string::npos);

  run = RunReport(dir.File("work"), "--template albun " + Quote(first));
  EXPECT_EQ(run.exit_code, 1);
  std::string available;
  for (const std::string& name : ListTemplateFiles(TReportEngine().TemplateFolders()))
    available += (available.empty() ? "" : ", ") + name;
  EXPECT_NE(available.find("album.htm, catalogue.htm"), std::string::npos) << available;
  EXPECT_TRUE(run.err.ends_with("; available: " + available + "\n")) << run.err;
  EXPECT_EQ(run.out, "");
}

// A charset iconv knows under a page's name for it is accepted.
TEST_F(ReportCommand, KnownCharsetNamesAreAccepted) {
  for (const char* charset : {"utf-8", "KOI8-R", "x-mac-cyrillic"}) {
    TRun run = RunReport(dir.File("work"), std::string("-o page --charset ") + charset + " " + Quote(first));
    EXPECT_EQ(run.exit_code, 0) << charset << ": " << run.err;
    EXPECT_NE(test::ReadAll(dir.File("work/page.htm")).find(std::string("charset=") + charset), std::string::npos);
  }
}

TEST_F(ReportCommand, WrongUseAndFailuresGiveOneLineAndNoReport) {
  std::string blocker = dir.Write("blocker", "");
  struct ErrorCase {
    const char* name;
    std::string args;
    int exit_code;
    std::string message_start;
  };
  const std::vector<ErrorCase> cases = {
      {"unknown option", "--colour red " + Quote(first), 2, "velloran-report: unknown option --colour"},
      {"unknown short option in JSON mode", "--json -x " + Quote(first), 2, "velloran-report: unknown option -x"},
      {"report option with --json", "--json --title t " + Quote(first), 2,
       "velloran-report: option --title does not go with --json"},
      {"JSON option without --json", "--id3v1 " + Quote(first), 2, "velloran-report: option --id3v1 needs --json"},
      {"no path in JSON mode", "--json", 2, "velloran-report: no music file or folder given"},
      {"value missing", Quote(first) + " --title", 2, "velloran-report: option --title needs a value"},
      {"jobs without a number", "--json -j " + Quote(first), 2, "velloran-report: option -j needs a number of files from 1 to 256"},
      {"no jobs", "--json --jobs 0 " + Quote(first), 2, "velloran-report: option --jobs needs a number of files from 1 to 256"},
      {"too many jobs", "--json -j 257 " + Quote(first), 2, "velloran-report: option -j needs a number of files from 1 to 256"},
      {"jobs without a number in report mode", "--title t -j many " + Quote(first), 2,
       "velloran-report: option -j needs a number of files from 1 to 256"},
      {"both targets", "--preview -o x " + Quote(first), 2, "velloran-report: -o and --preview exclude each other"},
      {"two charsets", "--charset utf-8 --charset-line x " + Quote(first), 2, "velloran-report: option --charset-line"},
      {"no path", "--title x", 2, "velloran-report: no music file or folder given"},
      {"missing template", "--template nowhere.htm " + Quote(first), 1, "velloran-report: no template nowhere.htm"},
      {"unknown charset", "--charset x-no-such " + Quote(first), 2,
       "velloran-report: unknown charset \"x-no-such\": iconv does not know it"},
      {"empty charset", "--charset '' " + Quote(first), 2, "velloran-report: unknown charset \"\""},
      {"charset line naming an unknown charset", "--charset-line '<meta charset=\"klingon\">' " + Quote(first), 2,
       "velloran-report: unknown charset \"klingon\""},
      {"no usable file", Quote(dir.File("music/notes.txt")) + " " + Quote(dir.File("music/broken.mp3")), 1,
       "velloran-report: none of the given paths is a music file"},
      {"unwritable folder", "-o " + Quote(blocker + "/r.htm") + " " + Quote(first), 1,
       "velloran-report: Unable to create directory"},
      {"CSV and JSON", "--csv --json " + Quote(first), 2, "velloran-report: --json and --csv exclude each other"},
      {"report option with --csv", "--csv --template album " + Quote(first), 2,
       "velloran-report: option --template does not go with --csv"},
      {"output with --json", "--json -o x " + Quote(first), 2, "velloran-report: option -o does not go with --json"},
      {"no path in CSV mode", "--csv", 2, "velloran-report: no music file or folder given"},
      {"no usable file for CSV", "--csv " + Quote(dir.File("music/notes.txt")), 1,
       "velloran-report: none of the given paths is a music file"},
      {"unwritable CSV file", "--csv -o " + Quote(blocker + "/list.csv") + " " + Quote(first), 1,
       "velloran-report: cannot write " + blocker + "/list.csv"},
      {"CSV file over a folder", "--csv -o . " + Quote(first), 1, "velloran-report: cannot write ."},
  };
  for (const auto& c : cases) {
    TRun run = RunReport(dir.File("work"), c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
    EXPECT_TRUE(run.err.starts_with(c.message_start)) << c.name << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("work")));
}

TEST_F(ReportCommand, HelpNamesEveryOptionWithExamples) {
  for (const char* help : {"--help", "-h", "--json --help"}) {
    TRun run = RunReport(dir.File("work"), help);
    EXPECT_EQ(run.exit_code, 0) << help;
    EXPECT_EQ(run.err, "") << help;
    for (const char* option : {"--template", "--title", "--charset", "--charset-line", "-o", "--preview", "--json",
                               "--csv", "--id3v1", "--list-extensions", "--help", "--version", "Examples:"})
      EXPECT_NE(run.out.find(option), std::string::npos) << help << ": " << option;
  }
  TRun run = RunReport(dir.File("work"), "--version");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, std::string("velloran-report ") + kProductVersion + "\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("work")));
}

// The list comes from the core's type table, one extension a line, and
// stops the program before any path is looked at.
TEST_F(ReportCommand, ListExtensionsPrintsTheCoreListOneALine) {
  std::string expected;
  for (const std::string& extension : KnownExtensions()) expected += extension + "\n";
  ASSERT_NE(expected.find(".flac\n"), std::string::npos);
  for (const char* args : {"--list-extensions", "--json --list-extensions", "--list-extensions nowhere.mp3"}) {
    TRun run = RunReport(dir.File("work"), args);
    EXPECT_EQ(run.exit_code, 0) << args;
    EXPECT_EQ(run.err, "") << args;
    EXPECT_EQ(run.out, expected) << args;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("work")));
}

// "--" ends the options: later names that look like options are paths, and
// --json after it does not choose the JSON mode.
TEST_F(ReportCommand, DoubleDashEndsTheOptionsInBothModes) {
  std::filesystem::copy_file(first, dir.File("work/-x.mp3"));
  TRun run = RunReport(dir.File("work"), "--json -- -x.mp3");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("{\"FileName\":\"-x.mp3\"")) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);

  run = RunReport(dir.File("work"), "--template " + Quote(rows_template) + " -o out.htm -- -x.mp3");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, dir.File("work/out.htm") + "\n");

  // After "--", "--json" is a file name like any other (here a missing
  // one): the report of the other file is written, no JSON line.
  run = RunReport(dir.File("work"), "-- --json -x.mp3");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, dir.File("work/2019 Glass Harbour.htm") + "\n");
}

// A write that fails on standard output (here a full device) ends the run
// with a message and a non-zero exit, in every mode: no cut listing passes
// for a whole one.
TEST_F(ReportCommand, AFailedWriteOnStandardOutputIsAnError) {
  for (int copy = 0; copy < 400; ++copy)  // more lines than one buffer holds
    std::filesystem::copy_file(first, dir.File("music/sub/copy" + std::to_string(copy) + ".mp3"));
  for (const std::string& args : {"--json " + Quote(dir.File("music")), "--csv " + Quote(dir.File("music/sub")),
                                  "-o out.htm " + Quote(first), std::string("--help")}) {
    TRun run = RunReport(dir.File("work"), args, "/dev/full");
    EXPECT_EQ(run.exit_code, 1) << args;
    EXPECT_EQ(run.err, "velloran-report: cannot write to standard output: No space left on device\n") << args;
  }
}

// -o naming a folder (written with "/", or one that exists) puts the
// proposed name inside it; -o naming a link writes where the link points
// and keeps the link; a 300-character album proposes a name that fits.
TEST_F(ReportCommand, OutputToAFolderThroughALinkAndUnderALongName) {
  TRun run = RunReport(dir.File("work"), "-o new/ " + Quote(first));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, dir.File("work/new/2019 Glass Harbour.htm") + "\n");

  std::filesystem::create_directories(dir.File("work/old"));
  run = RunReport(dir.File("work"), "-o old " + Quote(first));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, dir.File("work/old/2019 Glass Harbour.htm") + "\n");

  std::filesystem::create_directories(dir.File("pages"));
  std::filesystem::create_symlink("../pages/real.htm", dir.File("work/link.htm"));
  for (int round = 0; round < 2; ++round) {  // the target missing, then there
    run = RunReport(dir.File("work"), "--template " + Quote(rows_template) + " -o link.htm " + Quote(first));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("work/link.htm")));
    EXPECT_EQ(test::ReadAll(dir.File("pages/real.htm")), "1 01.mp3 One\r\n");
  }

  std::string album(300, 'a');
  std::string long_track = test::TaggedTrack(dir, "long.mp3", {{"TALB", album}, {"TDRC", "2020"}});
  std::filesystem::create_directories(dir.File("long"));
  run = RunReport(dir.File("long"), Quote(long_track));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string name = "2020 " + album.substr(0, NAME_MAX - 4 - 5) + ".htm";
  EXPECT_EQ(run.out, dir.File("long/" + name) + "\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("long/" + name)));
}

// A folder that cannot be read is told on standard error; the files that
// can be read are listed or reported all the same. Root reads every
// folder, so the run then takes an ordinary user's identity.
TEST_F(ReportCommand, AnUnreadableFolderIsTold) {
  const std::string locked = dir.File("music/locked");
  std::filesystem::create_directories(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
  std::filesystem::permissions(dir.File("work"), std::filesystem::perms::all);
  const std::string as_user = geteuid() == 0 ? "--reuid=65534 --regid=65534 --clear-groups" : "";

  TRun run = RunReport(dir.File("work"), "--json " + Quote(dir.File("music")), "", as_user);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "velloran-report: cannot read folder " + locked + "\n2 files skipped (not music or unreadable)\n");
  EXPECT_NE(run.out.find("\"FileName\":\"" + first + "\""), std::string::npos) << run.out;

  run = RunReport(dir.File("work"), "--template " + Quote(rows_template) + " -o out.htm " + Quote(dir.File("music")),
                  "", as_user);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "velloran-report: cannot read folder " + locked + "\n2 files skipped (not music or unreadable)\n");
  EXPECT_EQ(test::ReadAll(dir.File("work/out.htm")), "1 01.mp3 One\r\n2 02.mp3 Two\r\n");
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// A file name that is not UTF-8 shows with U+FFFD in FileName, and its
// bytes come back from FileNameBytes.
TEST_F(ReportCommand, ANameThatIsNotUtf8KeepsItsBytesInJson) {
  const std::string latin1_name = dir.File("work/caf\xE9.mp3");
  std::filesystem::copy_file(first, latin1_name);
  TRun run = RunReport(dir.File("work"), "--json " + Quote(latin1_name) + " " + Quote(first));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto line = nlohmann::json::parse(run.out.substr(0, run.out.find('\n')));
  EXPECT_EQ(line["FileName"], dir.File("work/caf\xEF\xBF\xBD.mp3"));
  std::string bytes;
  ASSERT_TRUE(Base64Decode(line["FileNameBytes"].get<std::string>(), bytes));
  EXPECT_EQ(bytes, latin1_name);
  // A UTF-8 name has no such value.
  EXPECT_EQ(run.out.find("FileNameBytes", run.out.find('\n')), std::string::npos);
}

// Reports run at the same time over different albums each show their own
// album's cover: pictures on their way go through files of each process's
// own.
TEST_F(ReportCommand, ConcurrentReportsEachKeepTheirOwnCover) {
  const std::string jpeg = test::ReadAll(test::Fixture("mpeg/cover.jpg"));
  const std::string png = test::ReadAll(test::Fixture("mpeg/cover.png"));
  auto apic = [](const std::string& mime, const std::string& image) {
    return mime + std::string(1, '\0') + "\x03" + std::string(1, '\0') + image;
  };
  const std::string alpha = test::TaggedTrack(dir, "alpha.mp3", {{"TALB", "Alpha"}, {"APIC", apic("image/jpeg", jpeg)}});
  const std::string beta = test::TaggedTrack(dir, "beta.mp3", {{"TALB", "Beta"}, {"APIC", apic("image/png", png)}});
  const std::string page = dir.Write("cover.htm", "<p>{album} {image}</p>");
  const std::string bin = std::string(VELLORAN_BIN_DIR) + "/velloran-report --template " + Quote(page);
  std::string script;
  constexpr int kPairs = 8;
  for (int i = 0; i < kPairs; ++i) {
    const std::string n = std::to_string(i);
    script += bin + " -o " + Quote(dir.File("out/a" + n + "/r.htm")) + " " + Quote(alpha) + " >/dev/null & ";
    script += bin + " -o " + Quote(dir.File("out/b" + n + "/r.htm")) + " " + Quote(beta) + " >/dev/null & ";
  }
  script += "wait";
  ASSERT_EQ(std::system(script.c_str()), 0);
  for (int i = 0; i < kPairs; ++i) {
    const std::string n = std::to_string(i);
    // A proposed picture name takes the picture's own type.
    EXPECT_EQ(test::ReadAll(dir.File("out/a" + n + "/r.htm")), "<p>Alpha <img src=\"Alpha.jpg\" alt=\"Alpha\"></p>\r\n");
    EXPECT_EQ(test::ReadAll(dir.File("out/b" + n + "/r.htm")), "<p>Beta <img src=\"Beta.png\" alt=\"Beta\"></p>\r\n");
    EXPECT_TRUE(test::ReadAll(dir.File("out/a" + n + "/Alpha.jpg")) == jpeg) << "run a" << n;
    EXPECT_TRUE(test::ReadAll(dir.File("out/b" + n + "/Beta.png")) == png) << "run b" << n;
  }
}

// Own leftovers older than a day are removed at start-up; newer ones, and
// names the program does not give, stay.
TEST_F(ReportCommand, StartUpRemovesOwnLeftoversOlderThanADay) {
  const std::string temp = std::string(VELLORAN_BIN_DIR) + "/temp/";
  std::filesystem::create_directories(temp);
  const std::string mark = std::to_string(::getpid());
  const std::string old_file = temp + "velloran-0-" + mark + "o.jpg";
  const std::string old_folder = temp + "velloran-0-" + mark + "d";
  const std::string new_file = temp + "velloran-0-" + mark + "n.jpg";
  const std::string foreign = temp + "mine-" + mark + ".jpg";
  for (const std::string& path : {old_file, new_file, foreign}) test::WriteAll(path, "x");
  std::filesystem::create_directories(old_folder);
  test::WriteAll(old_folder + "/album_preview.htm", "x");
  const auto two_days_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  for (const std::string& path : {old_file, old_folder, foreign}) std::filesystem::last_write_time(path, two_days_ago);

  TRun run = RunReport(dir.File("work"), "--version");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists(old_file));
  EXPECT_FALSE(std::filesystem::exists(old_folder));
  EXPECT_TRUE(std::filesystem::exists(new_file));
  EXPECT_TRUE(std::filesystem::exists(foreign));
  std::filesystem::remove(new_file);
  std::filesystem::remove(foreign);
}

// A tag that claims a 200 MB picture in a sparse file: the report and the
// listing stay small in memory, no picture is written, and --json says why.
TEST_F(ReportCommand, AHugeClaimedPictureIsLeftOutAndCostsNoMemory) {
  const uint32_t claimed = 200u * 1024 * 1024;
  auto synchsafe = [](uint32_t v) {
    return test::Bytes({static_cast<int>((v >> 21) & 0x7F), static_cast<int>((v >> 14) & 0x7F),
                        static_cast<int>((v >> 7) & 0x7F), static_cast<int>(v & 0x7F)});
  };
  const std::string sparse = dir.File("sparse.mp3");
  test::WriteAll(sparse, "ID3" + test::Bytes({4, 0, 0}) + synchsafe(10 + claimed) + "APIC" + synchsafe(claimed) +
                             test::Bytes({0, 0, 0}) + "image/jpeg" + test::Bytes({0, 3, 0}));
  std::filesystem::resize_file(sparse, 20 + claimed);
  {
    std::ofstream out(sparse, std::ios::binary | std::ios::app);
    out << test::ReadAll(test::Fixture("foundation/plain.mp3"));
  }
  const std::string page = dir.Write("cover.htm", "<p>{image}</p>");
  const std::string bin = std::string(VELLORAN_BIN_DIR) + "/velloran-report";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{bin, "--json", sparse},
        std::vector<std::string>{bin, "--template", page, "-o", dir.File("out/r.htm"), sparse}}) {
    SCOPED_TRACE(args[1]);
    test::TempDir capture;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::freopen(capture.File("out").c_str(), "w", stdout);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // ru_maxrss is in KiB; the program itself takes a few MiB.
    EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "peak resident memory in KiB";
    if (args[1] == "--json") {
      auto line = nlohmann::json::parse(test::ReadAll(capture.File("out")));
      EXPECT_EQ(line["Tags"]["HasPicture"], false);
      EXPECT_EQ(line["Tags"]["PictureData"], claimed);
      EXPECT_EQ(line["Debug"], "picture of 209715200 bytes left out: larger than 33554432 bytes");
    }
  }
  EXPECT_EQ(test::ReadAll(dir.File("out/r.htm")), "<p><img src=\"Untitled.jpg\" alt=\"\"></p>\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out")), {}), 1);
}

// SIGINT, SIGTERM and SIGHUP while a report is written remove its
// temporary file: neither it nor a report is left behind.
TEST_F(ReportCommand, ASignalDuringAReportLeavesNoTemporaryFile) {
  // Enough rows that the page takes a while to write: links to one track.
  std::filesystem::create_directories(dir.File("many"));
  for (int i = 0; i < 4000; ++i)
    std::filesystem::create_symlink(first, dir.File("many/" + std::to_string(100000 + i) + ".mp3"));
  std::string block = "<!-- {repeat_begin} -->\n";
  for (int i = 0; i < 40; ++i) block += "<td>{counter} {title} {album} {artist}</td>\n";
  const std::string page = dir.Write("slow.htm", block + "<!-- {repeat_end} -->");
  const std::string bin = std::string(VELLORAN_BIN_DIR) + "/velloran-report";
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const std::string out = dir.File("out" + std::to_string(signal_number));
    std::filesystem::create_directories(out);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::freopen("/dev/null", "w", stdout);
      execl(bin.c_str(), bin.c_str(), "--template", page.c_str(), "-o", (out + "/r.htm").c_str(),
            dir.File("many").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Once the temporary page is there, the signal.
    bool seen = false;
    for (int wait = 0; wait < 60000 && !seen; ++wait) {
      seen = !std::filesystem::is_empty(out);
      if (!seen) usleep(1000);
    }
    ASSERT_TRUE(seen);
    kill(pid, signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the report was written before the signal came";
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_TRUE(std::filesystem::is_empty(out));
  }
}

// The CSV of a folder holds the texts the tracklist shows for each file
// whose stream can be read, in walk order, each file once.
TEST_F(ReportCommand, CsvHasTheListTextsOfEveryReadableFile) {
  std::string odd = test::TaggedTrack(dir, "music/sub/03, \"odd\".mp3",
                                      {{"TIT2", "Hello, \"World\""}, {"COMM", "first\r\nsecond"}, {"TCON", "Jazz"}});
  TRun run = RunReport(dir.File("work"), "--csv " + Quote(dir.File("music")) + " " + Quote(first));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "2 files skipped (not music or unreadable)\n");
  // The rows come in the order the paths were given, however many files
  // load at once.
  for (const char* jobs : {"-j 1", "--jobs 8"})
    EXPECT_EQ(RunReport(dir.File("work"), std::string(jobs) + " --csv " + Quote(dir.File("music")) + " " + Quote(first)).out,
              run.out)
        << jobs;
  ASSERT_TRUE(run.out.starts_with("\xEF\xBB\xBF"));
  test::CsvRecords records = test::ParseCsv(run.out.substr(3));
  ASSERT_EQ(records.size(), 4u);
  std::vector<std::string> header;
  for (int c = 0; c < kColumnCount; ++c) header.emplace_back(ColumnName(c));
  EXPECT_EQ(records[0], header);
  const std::string paths[] = {first, second, odd};
  TAudioFile audio;
  audio.SetPreferredTag(2);
  for (size_t r = 0; r < 3; ++r) {
    audio.FileName = paths[r];
    audio.LoadFile();
    TMyNodeData row;
    FillNode(row, audio);
    ASSERT_EQ(records[r + 1].size(), size_t{kColumnCount});
    for (int c = 0; c < kColumnCount; ++c)
      EXPECT_EQ(records[r + 1][size_t(c)], CsvCellText(row, c)) << paths[r] << " " << ColumnName(c);
  }
  EXPECT_EQ(records[1][colFileName], "01.mp3");
  EXPECT_EQ(records[1][colFullPath], first);
  EXPECT_EQ(records[1][colAlbum], "Glass Harbour");
  EXPECT_EQ(records[1][colYear], "2019");
  EXPECT_EQ(records[2][colTitle], "Two");
  EXPECT_EQ(records[3][colFileName], "03, \"odd\".mp3");
  EXPECT_EQ(records[3][colTitle], "Hello, \"World\"");
  EXPECT_EQ(records[3][colComment], "first\r\nsecond");
  EXPECT_EQ(records[3][colFileType], "MP3");
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("work")));
}

// -o writes the same bytes to the named file through a temporary file and
// prints its path; --id3v1 shows the ID3v1 tag as the list does when asked.
TEST_F(ReportCommand, CsvToAFileAndWithTheId3v1Tag) {
  std::string old = test::Id3v1Track(dir, "music/old.mp3", "1987", "Vinyl Days");
  TRun to_stdout = RunReport(dir.File("work"), "--csv " + Quote(old) + " " + Quote(first));
  ASSERT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
  dir.Write("work/list.csv", "an older list");
  TRun to_file = RunReport(dir.File("work"), "--csv -o list.csv " + Quote(old) + " " + Quote(first));
  ASSERT_EQ(to_file.exit_code, 0) << to_file.err;
  EXPECT_EQ(to_file.out, dir.File("work/list.csv") + "\n");
  EXPECT_EQ(test::ReadAll(dir.File("work/list.csv")), to_stdout.out);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("work")), {}), 1);

  test::CsvRecords v2 = test::ParseCsv(to_stdout.out.substr(3));
  TRun v1_run = RunReport(dir.File("work"), "--csv --id3v1 " + Quote(old) + " " + Quote(first));
  ASSERT_EQ(v1_run.exit_code, 0) << v1_run.err;
  test::CsvRecords v1 = test::ParseCsv(v1_run.out.substr(3));
  ASSERT_EQ(v2.size(), 3u);
  ASSERT_EQ(v1.size(), 3u);
  EXPECT_EQ(v2[1][colAlbum], "");
  EXPECT_EQ(v1[1][colAlbum], "Vinyl Days");
  EXPECT_EQ(v1[1][colYear], "1987");
  EXPECT_EQ(v2[2][colAlbum], "Glass Harbour");
  EXPECT_EQ(v1[2][colAlbum], "");
}

}  // namespace
