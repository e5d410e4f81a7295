// cmake --install from the build tree: the programs under PREFIX/bin, their
// manual pages under PREFIX/share/man/man1 where man finds them, the copyright
// file and the changelog under PREFIX/share/doc/tresovia, and nothing else (no
// test program, no library).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandRun;
using testing_support::runCommand;

// Paths come back relative to root, so the tests can compare them with fixed names such as
// "bin/tresovia" wherever the scratch folder is. Directories are left out: an empty one does not
// show in the result.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  return files;
}

class InstallRules : public ::testing::Test {
 protected:
  // Every test installs afresh into a prefix of its own. A fatal failure here keeps the test body
  // from running, so the bodies can rely on a finished install and a filled list.
  void SetUp() override {
    CommandRun install = runCommand(
        {CMAKE_COMMAND_PATH, "--install", TRESOVIA_BINARY_DIR, "--prefix", prefix.path().string()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    installed = filesUnder(prefix.path());
  }
  testing_support::TempDir prefix;
  std::set<std::string> installed;
};

TEST_F(InstallRules, PutTheProgramsInBinAndTheirPagesInManOne) {
  for (const char* program :
       {"bin/tresovia", "bin/tresovia_init", "bin/tresovia_export", "bin/tresovia_import",
        "bin/tresovia_pdf", "bin/tresovia_ecritures", "bin/tresovia_rapprochement"}) {
    // Fatal, because the stat below needs the file to be there.
    ASSERT_EQ(installed.count(program), 1u) << program;
    struct stat info {};
    ASSERT_EQ(::stat((prefix.path() / program).c_str(), &info), 0);
    // Only the execute bit for others is looked at: mode 0755 passes, 0750 does not.
    EXPECT_NE(info.st_mode & S_IXOTH, 0u) << program << " may be run by everyone";
  }
  for (const char* page :
       {"share/man/man1/tresovia.1.gz", "share/man/man1/tresovia_init.1.gz",
        "share/man/man1/tresovia_export.1.gz", "share/man/man1/tresovia_import.1.gz",
        "share/man/man1/tresovia_pdf.1.gz", "share/man/man1/tresovia_ecritures.1.gz",
        "share/man/man1/tresovia_rapprochement.1.gz"})
    EXPECT_EQ(installed.count(page), 1u) << page;
  // The reverse of the two loops above: those catch a missing file, this one a stray file such as
  // lib/libx.a. With position 0, rfind matches only at the start of the path. The guide is
  // accepted here but not required, since a build without pandoc has none.
  for (const std::string& file : installed) {
    EXPECT_TRUE(file.rfind("bin/", 0) == 0 || file.rfind("share/man/man1/", 0) == 0 ||
                file == "share/doc/tresovia/copyright" ||
                file == "share/doc/tresovia/changelog.gz" ||
                file == "share/doc/tresovia/guide.html")
        << file << " has no place in an installation";
  }
}

// The user's guide, where every program's --help says it is, when the build
// made it (pandoc installed).
TEST_F(InstallRules, PutTheGuideBesideTheCopyrightFile) {
  // The build tree is asked, not the installation, so a guide that was made but not installed
  // fails the test instead of skipping it.
  if (!std::filesystem::exists(std::filesystem::path(TRESOVIA_BINARY_DIR) / "docs/guide.html"))
    GTEST_SKIP() << "the guide was not made (pandoc is not installed)";
  ASSERT_EQ(installed.count("share/doc/tresovia/guide.html"), 1u);
  std::ifstream page(prefix.path() / "share/doc/tresovia/guide.html");
  // Reads the whole page; if it cannot be opened the text is empty and the first search below
  // fails.
  const std::string text{std::istreambuf_iterator<char>(page), {}};
  EXPECT_NE(text.find("DERNIERE SAISIE CORRECTE"), std::string::npos);
  // The screen pictures are inside the page, none left as a file beside it.
  EXPECT_NE(text.find("src=\"data:image/svg+xml;base64,"), std::string::npos);
  EXPECT_EQ(text.find("src=\"pictures/"), std::string::npos);
}

TEST_F(InstallRules, GiveProgramsThatRunFromWhereTheyAreInstalled) {
  for (const char* program : {"tresovia", "tresovia_init", "tresovia_export", "tresovia_import",
                              "tresovia_pdf", "tresovia_ecritures", "tresovia_rapprochement"}) {
    // Runs the installed copy, not the one in the build tree.
    CommandRun version = runCommand({(prefix.path() / "bin" / program).string(), "--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string(program) + " " + TRESOVIA_VERSION + "\n");
  }
}

TEST_F(InstallRules, LetManFindTheInstalledPages) {
  if (!testing_support::commandAvailable("man")) GTEST_SKIP() << "man is not installed";
  for (const char* program : {"tresovia", "tresovia_init", "tresovia_export", "tresovia_import",
                              "tresovia_pdf", "tresovia_ecritures", "tresovia_rapprochement"}) {
    // With -M, man searches only the scratch prefix, so a page already installed on the system
    // cannot stand in for a missing one.
    CommandRun shown =
        runCommand({"man", "-M", (prefix.path() / "share" / "man").string(), program}, {},
                   {{"LC_ALL", "C.UTF-8"}, {"MANWIDTH", "80"}});
    EXPECT_EQ(shown.status, 0) << shown.err;
    // A warning fails the test even when man exits with 0.
    EXPECT_EQ(shown.err, "");
    // The " - " right after the name keeps the page of tresovia_init from passing for that of
    // tresovia.
    EXPECT_NE(shown.out.find("NOM\n       " + std::string(program) + " - "), std::string::npos)
        << shown.out;
  }
}

}  // namespace
