// The Debian package that cpack makes from the build tree: its name, its
// control fields, and its contents, made in a scratch folder so that the
// build tree is left to the other tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandRun;
using testing_support::runCommand;

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The package, made once for the tests of one process: cpack takes about a
// second.
class DebianPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testing_support::commandAvailable("dpkg-deb")) {
      skipReason = "dpkg-deb is not installed: no Debian package can be made or read";
      return;
    }
    scratch = new testing_support::TempDir;
    packing = runCommand({CPACK_COMMAND_PATH, "--config",
                          (fs::path(TRESOVIA_BINARY_DIR) / "CPackConfig.cmake").string(), "-G",
                          "DEB", "-B", scratch->path().string()});
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch->path()))
      if (entry.path().extension() == ".deb") packages.push_back(entry.path());
  }
  static void TearDownTestSuite() {
    delete scratch;
    scratch = nullptr;
    packages.clear();
  }
  void SetUp() override {
    if (!skipReason.empty()) GTEST_SKIP() << skipReason;
    ASSERT_EQ(packing.status, 0) << packing.out << packing.err;
    ASSERT_EQ(packages.size(), 1u) << packing.out;
  }
  static std::string field(const std::string& name) {
    CommandRun run = runCommand({"dpkg-deb", "-f", packages[0].string(), name});
    EXPECT_EQ(run.status, 0) << run.err;
    return trimmed(run.out);
  }

  static inline std::string skipReason;
  static inline testing_support::TempDir* scratch = nullptr;
  static inline CommandRun packing;
  static inline std::vector<fs::path> packages;
};

// One test of the control fields, so cpack runs once for them (each test is
// a process of its own).
TEST_F(DebianPackage, ItsControlFieldsNameThePackageItsVersionMachineAndNcurses) {
  CommandRun arch = runCommand({"dpkg", "--print-architecture"});
  ASSERT_EQ(arch.status, 0);
  EXPECT_EQ(packages[0].filename().string(),
            "tresovia_" + std::string(TRESOVIA_VERSION) + "_" + trimmed(arch.out) + ".deb");
  EXPECT_EQ(field("Package"), "tresovia");
  EXPECT_EQ(field("Version"), TRESOVIA_VERSION);
  EXPECT_EQ(field("Architecture"), trimmed(arch.out));

  std::string depends = field("Depends");
  // tresovia_pdf draws with cairo and pango in the DejaVu font, which no
  // library link names: the package must.
  for (const char* library : {"libncursesw6", "libtinfo6", "libc6", "libexpat1", "libcairo2",
                              "libpango-1.0-0", "libpangocairo-1.0-0", "fonts-dejavu-core"}) {
    EXPECT_TRUE(std::regex_search(depends, std::regex("(^|, )" + std::string(library) + "( |,|$)")))
        << library << " in " << depends;
  }
  // tresovia_export writes its workbook through libxlsxwriter's runtime library.
  EXPECT_TRUE(std::regex_search(depends, std::regex("(^|, )libxlsxwriter[0-9]+( |,|$)")))
      << "libxlsxwriter in " << depends;

  EXPECT_TRUE(std::regex_match(field("Maintainer"), std::regex(".+ <[^ @]+@[^ @]+>")))
      << field("Maintainer");
  EXPECT_NE(field("Section"), "");
  std::string description = field("Description");
  EXPECT_NE(description.find('\n'), std::string::npos) << "a summary and a long description";
}

TEST_F(DebianPackage, HoldsTheProgramsThatRunAndTheirPagesAndNothingElse) {
  CommandRun listing = runCommand({"dpkg-deb", "-c", packages[0].string()});
  ASSERT_EQ(listing.status, 0) << listing.err;
  std::set<std::string> files;
  std::istringstream lines(listing.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == 'd') continue;
    std::string path = line.substr(line.rfind(' ') + 1);
    files.insert(path);
    EXPECT_TRUE(path.rfind("./usr/bin/", 0) == 0 || path.rfind("./usr/share/man/man1/", 0) == 0 ||
                path == "./usr/share/doc/tresovia/copyright" ||
                path == "./usr/share/doc/tresovia/changelog.gz" ||
                path == "./usr/share/doc/tresovia/guide.html")
        << path << " has no place in the package";
    if (path.rfind("./usr/bin/", 0) == 0) {
      EXPECT_EQ(line.substr(0, 10), "-rwxr-xr-x") << line;
    }
  }
  for (const char* wanted :
       {"./usr/bin/tresovia", "./usr/bin/tresovia_init", "./usr/bin/tresovia_export",
        "./usr/bin/tresovia_import", "./usr/share/man/man1/tresovia.1.gz",
        "./usr/share/man/man1/tresovia_init.1.gz", "./usr/share/man/man1/tresovia_export.1.gz",
        "./usr/share/man/man1/tresovia_import.1.gz", "./usr/bin/tresovia_pdf",
        "./usr/share/man/man1/tresovia_pdf.1.gz", "./usr/share/doc/tresovia/copyright",
        "./usr/share/doc/tresovia/changelog.gz", "./usr/bin/tresovia_ecritures",
        "./usr/bin/tresovia_rapprochement", "./usr/share/man/man1/tresovia_ecritures.1.gz",
        "./usr/share/man/man1/tresovia_rapprochement.1.gz"})
    EXPECT_EQ(files.count(wanted), 1u) << wanted << "\n" << listing.out;

  // The programs as packaged (stripped) still run.
  testing_support::TempDir unpacked;
  CommandRun extraction =
      runCommand({"dpkg-deb", "-x", packages[0].string(), unpacked.path().string()});
  ASSERT_EQ(extraction.status, 0) << extraction.err;
  for (const char* program : {"tresovia", "tresovia_init", "tresovia_export", "tresovia_import",
                              "tresovia_pdf", "tresovia_ecritures", "tresovia_rapprochement"}) {
    CommandRun version =
        runCommand({(unpacked.path() / "usr" / "bin" / program).string(), "--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string(program) + " " + TRESOVIA_VERSION + "\n");
  }
}

// lintian, Debian's own check of a package, finds no error in it (a missing
// copyright file or changelog, a summary repeated in the description...).
TEST_F(DebianPackage, LintianFindsNoError) {
  if (!testing_support::commandAvailable("lintian"))
    GTEST_SKIP() << "lintian is not installed (scripts/install-deps installs it)";
  CommandRun check = runCommand({"lintian", "--tag-display-limit", "0", packages[0].string()});
  std::istringstream lines(check.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line << "\n" << check.out;
  }
  EXPECT_EQ(check.err.find("E: "), std::string::npos) << check.err;
}

}  // namespace
