// scripts/fuzz.sh refuses a target name that fuzz/ does not define, before
// it builds anything, instead of reporting the missing program as a finding.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace {

TEST(FuzzScript, AnUnknownTargetIsNamedAndFails) {
  test::TempDir capture;
  const std::string script = std::string(VELLORAN_FIXTURES) + "/../../scripts/fuzz.sh";
  const std::string command = script + " 1 fuzz_id3v1 fuzz_no_such_reader >" + capture.File("out") + " 2>" +
                              capture.File("err");
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  const std::string err = test::ReadAll(capture.File("err"));
  EXPECT_TRUE(err.starts_with("no fuzz target named fuzz_no_such_reader; the targets are: ")) << err;
  EXPECT_NE(err.find(" fuzz_id3v1 "), std::string::npos) << err;
  EXPECT_EQ(err.find("fuzz_input"), std::string::npos) << err;
  EXPECT_EQ(err.find("FINDING"), std::string::npos);
  EXPECT_EQ(test::ReadAll(capture.File("out")), "");
}

}  // namespace
