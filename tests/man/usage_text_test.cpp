// Each program's --help, byte for byte: the text it prints on standard output
// is the one kept for it in tests/golden/usage/PROGRAM.txt, where "{guide}"
// stands for the installed guide's path, which the build decides. The help is
// what a user reads first and a script may quote, so any changed byte of it
// is a change someone must mean. Every program with a manual page has its
// text there, so a new program is asked for one as soon as its page exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

fs::path programPath(const std::string& program) {
  const char* build = std::getenv("TRESOVIA_BUILD_DIR");
  return fs::path(build != nullptr ? build : ".") / program;
}

fs::path goldenUsagePath(const std::string& program) {
  return fs::path(TRESOVIA_SOURCE_DIR) / "tests" / "golden" / "usage" / (program + ".txt");
}

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The kept text with the guide's path in the place of "{guide}".
std::string expectedUsage(const std::string& program) {
  std::string text = fileBytes(goldenUsagePath(program));
  const std::string mark = "{guide}";
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
    text.replace(at, mark.size(), TRESOVIA_GUIDE_PAGE);
  return text;
}

// Every program, by its manual page in man/.
std::vector<std::string> programNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(TRESOVIA_SOURCE_DIR) / "man"))
    if (entry.path().extension() == ".1") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(UsageTextList, HoldsTheSevenProgramsEachWithAKeptText) {
  EXPECT_EQ(programNames(),
            (std::vector<std::string>{"tresovia", "tresovia_ecritures", "tresovia_export",
                                      "tresovia_import", "tresovia_init", "tresovia_pdf",
                                      "tresovia_rapprochement"}));
  for (const std::string& program : programNames())
    EXPECT_TRUE(fs::is_regular_file(goldenUsagePath(program))) << program;
}

class UsageText : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!fs::exists(programPath(GetParam())))
      GTEST_SKIP() << programPath(GetParam()) << " is not built";
  }
  testing_support::TempDir dir;
};

TEST_P(UsageText, HelpPrintsTheKeptTextAndNothingElse) {
  const std::string expected = expectedUsage(GetParam());
  ASSERT_FALSE(expected.empty()) << goldenUsagePath(GetParam());
  for (const char* option : {"--help", "-h"}) {
    const testing_support::CommandRun run =
        testing_support::runCommand({programPath(GetParam()).string(), option}, dir.path());
    EXPECT_EQ(run.status, 0) << option;
    EXPECT_EQ(run.out, expected) << option;
    EXPECT_EQ(run.err, "") << option;
  }
}

INSTANTIATE_TEST_SUITE_P(EachProgram, UsageText, ::testing::ValuesIn(programNames()),
                         [](const ::testing::TestParamInfo<std::string>& each) {
                           return each.param;
                         });

}  // namespace
