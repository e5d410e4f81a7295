// The PDF that tresovia_pdf writes to a named file or into a folder gets
// the permissions a new file gets under the caller's umask (0666 less the
// mask), not those of the private temporary it is first written as.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string program() {
  const char* build = std::getenv("TRESOVIA_BUILD_DIR");
  return (fs::path(build != nullptr ? build : ".") / "tresovia_pdf").string();
}

mode_t modeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(PdfFileMode, TheDocumentHasTheModeOfANewFileUnderTheUmask) {
  struct Case {
    const char* umask;
    mode_t mode;
  };
  for (const Case& c : {Case{"022", 0644}, Case{"027", 0640}, Case{"000", 0666}}) {
    testing_support::TempDir dir;
    dir.write("a.prn", "texte\r\n");
    fs::create_directory(dir.path() / "pdf");
    testing_support::CommandSetting setting;
    setting.workDir = dir.path();
    setting.environment = {{"P", program()}};
    const std::string line =
        std::string("umask ") + c.umask + " && $P a.prn -o a.pdf && $P a.prn --dossier pdf";
    const testing_support::CommandRun run =
        testing_support::runCommand({"sh", "-c", line}, setting);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(modeOf(dir.path() / "a.pdf"), c.mode) << "umask " << c.umask;
    int dated = 0;
    for (const auto& entry : fs::directory_iterator(dir.path() / "pdf")) {
      ++dated;
      EXPECT_EQ(modeOf(entry.path()), c.mode) << "umask " << c.umask << " " << entry.path();
    }
    EXPECT_EQ(dated, 1);
  }
}

}  // namespace
