// The last bytes of the document (its table of objects and trailer, written
// as the document is finished) are part of the output: a device that fills
// up just before them is a failure to write, never a success.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/test_support.h"

namespace {

std::string program() {
  const char* build = std::getenv("TRESOVIA_BUILD_DIR");
  return (std::filesystem::path(build != nullptr ? build : ".") / "tresovia_pdf").string();
}

TEST(PdfLastBytes, ADeviceFullBeforeTheLastByteIsAFailureToWrite) {
  testing_support::TempDir dir;
  dir.write("a.prn", "texte\r\n");
  testing_support::CommandSetting setting;
  setting.workDir = dir.path();
  setting.timeLimit = std::chrono::seconds(20);
  const testing_support::CommandRun whole =
      testing_support::runCommand({program(), "a.prn"}, setting);
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_EQ(whole.out.rfind("%PDF-", 0), 0u);
  ASSERT_NE(whole.out.find("%%EOF"), std::string::npos);

  // Room for all but the document's last byte (its creation date may move
  // by a second, which keeps its length).
  setting.standardOutput = dir.path() / "sortie.pdf";
  setting.environment = {{"LD_PRELOAD", std::string(SHORT_DEVICE_SHIM_PATH)},
                         {"SHORT_DEVICE_FD", std::string("1")},
                         {"SHORT_DEVICE_BYTES", std::to_string(whole.out.size() - 1)},
                         {"ASAN_OPTIONS", testing_support::sanitizerOptionsAcceptingAPreload()}};
  const testing_support::CommandRun cut =
      testing_support::runCommand({program(), "a.prn"}, setting);
  EXPECT_EQ(cut.status, 5) << cut.err;
  EXPECT_EQ(
      cut.err,
      "tresovia_pdf : impossible d'\u00e9crire le PDF sur \u00ab la sortie standard \u00bb\n");
}

}  // namespace
