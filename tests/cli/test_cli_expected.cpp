// The --json output of every music file among the fixtures, under both ID3
// preferences, compared byte for byte with the committed expected output.
// The files load on several threads, and the output is the same whatever
// their number (-j 1 is one file after the other; -j 32 more loads than
// fixtures). Loading may be made faster or restructured, but no value may move; a change
// that is meant to move one rewrites the expected files with
// tests/fixtures/make-expected-json.sh and shows the difference in review.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_report.h"
#include "support/music_fixtures.h"
#include "support/test_support.h"

namespace {

// Runs velloran-report inside the fixtures folder and gives its standard output.
std::string RunInFixtures(const std::string& options, const std::vector<std::string>& files) {
  std::string command = "cd '" + std::string(VELLORAN_FIXTURES) + "' && '" + VELLORAN_BIN_DIR +
                        "/velloran-report' " + options;
  for (const auto& file : files) command += " '" + file + "'";
  command += " 2>/dev/null";
  return test::CommandOutput(command);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct PreferenceCase {
  const char* Name;
  const char* Options;
  const char* Expected;
};

void PrintTo(const PreferenceCase& c, std::ostream* os) { *os << c.Options; }

class ExpectedJson : public ::testing::TestWithParam<PreferenceCase> {};

TEST_P(ExpectedJson, EveryFixtureGivesItsCommittedLine) {
  const auto files = test::MusicFixtureNames();
  ASSERT_GT(files.size(), 40u);
  const std::string expected = test::ReadAll(test::Fixture(std::string("expected/") + GetParam().Expected));
  const std::string actual = RunInFixtures(GetParam().Options, files);

  // Line by line first, so a failure names the file whose values moved.
  const auto want = Lines(expected);
  const auto got = Lines(actual);
  ASSERT_EQ(got.size(), files.size()) << "one line per file";
  ASSERT_EQ(want.size(), files.size())
      << "the expected output does not list every fixture; run tests/fixtures/make-expected-json.sh";
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(got[i], want[i]) << files[i];
  // And the whole output, which also covers line ends and bytes the line split hides.
  EXPECT_TRUE(actual == expected);
}

INSTANTIATE_TEST_SUITE_P(BothPreferences, ExpectedJson,
                         ::testing::Values(PreferenceCase{"ID3v2", "--json", "json-id3v2.jsonl"},
                                           PreferenceCase{"ID3v1", "--json --id3v1", "json-id3v1.jsonl"},
                                           PreferenceCase{"ID3v2_OneJob", "--json -j 1", "json-id3v2.jsonl"},
                                           PreferenceCase{"ID3v1_OneJob", "--json --id3v1 -j 1", "json-id3v1.jsonl"},
                                           PreferenceCase{"ID3v2_ManyJobs", "--json --jobs 32", "json-id3v2.jsonl"},
                                           PreferenceCase{"ID3v1_ManyJobs", "--json -j 32 --id3v1", "json-id3v1.jsonl"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
