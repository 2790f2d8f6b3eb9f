// Files the command line skips are counted on the standard error stream in
// every mode, and named with --verbose.

#include <gtest/gtest.h>

#include <string>

#include "cli/cli_report.h"
#include "support/test_support.h"

namespace {

// A folder of two music files, a file of an unknown kind and a damaged MP3.
class CliSkipped : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("a.m4a", test::ReadAll(test::Fixture("mp4/faststart.m4a")));
    dir.Write("b.opus", test::ReadAll(test::Fixture("opus/mono.opus")));
    dir.Write("notes.txt", "not music");
    dir.Write("broken.mp3", "");
  }
  // What the command writes to the standard error stream.
  std::string ErrorOutput(const std::string& options, int* status) {
    std::string command = std::string(VELLORAN_BIN_DIR) + "/velloran-report " + options + " '" +
                          dir.Path().string() + "' 2>&1 >/dev/null";
    return test::CommandOutput(command, status);
  }
  test::TempDir dir;
};

TEST_F(CliSkipped, JsonAndCsvCountAndVerboseNames) {
  const std::string root = dir.Path().string();
  for (const std::string mode : {"--json", "--csv"}) {
    int status = -1;
    EXPECT_EQ(ErrorOutput(mode, &status), "2 files skipped (not music or unreadable)\n") << mode;
    EXPECT_EQ(status, 0) << mode;
    EXPECT_EQ(ErrorOutput(mode + " --verbose", &status),
              "skipped: " + root + "/broken.mp3\nskipped: " + root + "/notes.txt\n"
              "2 files skipped (not music or unreadable)\n")
        << mode;
  }
}

TEST_F(CliSkipped, ReportCountsAndVerboseNames) {
  test::TempDir out;
  int status = -1;
  const std::string output = " -o '" + out.File("r.htm") + "'";
  EXPECT_EQ(ErrorOutput("-v" + output, &status),
            "skipped: " + dir.Path().string() + "/broken.mp3\nskipped: " + dir.Path().string() +
                "/notes.txt\n2 files skipped (not music or unreadable)\n");
  EXPECT_EQ(status, 0);
  // Nothing skipped: nothing said.
  EXPECT_EQ(test::CommandOutput(std::string(VELLORAN_BIN_DIR) + "/velloran-report --json '" +
                                test::Fixture("mp4/tagged.m4a") + "' 2>&1 >/dev/null"),
            "");
}

}  // namespace
