// The manual pages as man shows them: each renders without a warning, fits
// 80 columns, and names every file its program uses and every exit status
// it can end with. The expected lists are written out here, from what the
// programs do, so that a page that forgets one fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandRun;
using testing_support::runCommand;

fs::path pagePath(const std::string& page) { return fs::path(TRESOVIA_SOURCE_DIR) / "man" / page; }

// The page as `man -l` shows it on an 80-column UTF-8 terminal, plain text.
CommandRun renderWithMan(const std::string& page) {
  return runCommand({"man", "-l", pagePath(page).string()}, {},
                    {{"LC_ALL", "C.UTF-8"},
                     {"MANWIDTH", "80"},
                     {"MANPAGER", "cat"},
                     {"PAGER", "cat"},
                     {"MAN_KEEP_FORMATTING", std::nullopt},
                     {"MANROFFOPT", std::nullopt}});
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t columnsOf(const std::string& utf8) {
  std::size_t columns = 0;
  for (unsigned char c : utf8) columns += (c & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

// The text of section `title` (its heading alone on a line at column 1), up
// to the next heading.
std::string sectionOf(const std::string& rendered, const std::string& title) {
  std::string text;
  bool inside = false;
  for (const std::string& line : linesOf(rendered)) {
    bool heading = !line.empty() && line[0] != ' ';
    if (heading) inside = line == title;
    if (inside && !heading) text += line + "\n";
  }
  return text;
}

// True when `text` names `name` as a word of its own, or within a range
// "PREFIX1.dat à PREFIX12.dat" of the numbered files.
bool names(const std::string& text, const std::string& name) {
  std::size_t at = 0;
  auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while ((at = text.find(name, at)) != std::string::npos) {
    bool startsWord = at == 0 || !wordChar(text[at - 1]);
    std::size_t after = at + name.size();
    bool endsWord = after == text.size() || !wordChar(text[after]);
    if (startsWord && endsWord) return true;
    ++at;
  }
  std::smatch numbered;
  if (std::regex_match(name, numbered, std::regex("([a-z]+)([0-9]+)\\.dat"))) {
    return text.find(numbered[1].str() + "1.dat à " + numbered[1].str() + "12.dat") !=
           std::string::npos;
  }
  return false;
}

// The statuses of section CODE DE RETOUR: the tag of each paragraph.
std::set<std::string> statusesOf(const std::string& section) {
  std::set<std::string> statuses;
  std::regex tag("^ {7}([0-9]+|[0-9]+\\+n)( |$).*");
  for (const std::string& line : linesOf(section)) {
    std::smatch found;
    if (std::regex_match(line, found, tag)) statuses.insert(found[1].str());
  }
  return statuses;
}

std::vector<std::string> monthFiles(const std::string& prefix) {
  std::vector<std::string> files;
  for (int month = 1; month <= 12; ++month)
    files.push_back(prefix + std::to_string(month) + ".dat");
  return files;
}

struct ManualPage {
  std::string page;                   // its file in man/
  std::string program;                // the name its NOM line starts with
  std::vector<std::string> files;     // every file and folder the program makes or reads
  std::set<std::string> statuses;     // every exit status it can end with
  std::vector<std::string> settings;  // the environment variables it reads
};

std::vector<std::string> dataFiles() {
  std::vector<std::string> files = {"coul.dat",  "banq.dat", "empr1.dat",  "empr2.dat",
                                    "empr3.dat", "empr.dat", "compte.dat", "compteur.dat",
                                    "ttg.dat",   "ttgan.dat"};
  for (const std::string& f : monthFiles("cb")) files.push_back(f);
  for (const std::string& f : monthFiles("tt")) files.push_back(f);
  return files;
}

std::vector<ManualPage> manualPages() {
  ManualPage tresovia{
      "tresovia.1",
      "tresovia",
      dataFiles(),
      {"0", "1", "2", "3", "4", "6", "70", "128+n"},
      {"TRESOVIA_PRINTER", "TERM", "ESCDELAY", "TRESOVIA_SANS_VERROU", "COLUMNS", "LINES"}};
  for (const char* f : {"imprimante.prn", ".sauvegarde-en-cours", ".NOM.xxxxxxxx.tmp"})
    tresovia.files.push_back(f);
  ManualPage init{"tresovia_init.1",
                  "tresovia_init",
                  dataFiles(),
                  {"0", "1", "2", "3", "4", "6", "70", "128+n"},
                  {"TERM", "TRESOVIA_SANS_VERROU"}};
  for (const char* f :
       {"sauvegarde-AAAAMMJJ-HHMMSS/", ".sauvegarde-en-cours", ".NOM.xxxxxxxx.tmp", "pointage.dat"})
    init.files.push_back(f);
  ManualPage exporter{"tresovia_export.1",
                      "tresovia_export",
                      monthFiles("cb"),
                      {"0", "1", "2", "3", "4", "5", "6", "70", "128+n"},
                      {"TMPDIR", "TRESOVIA_SANS_VERROU"}};
  for (const char* f :
       {"compte.dat", ".sauvegarde-en-cours", ".NOM.xxxxxxxx.tmp", ".NOM.xxxxxxxx.sortie.tmp"})
    exporter.files.push_back(f);
  ManualPage importer{"tresovia_import.1",
                      "tresovia_import",
                      monthFiles("cb"),
                      {"0", "1", "2", "3", "4", "5", "6", "70", "128+n"},
                      {"TRESOVIA_SANS_VERROU"}};
  for (const char* f : {"compteur.dat", "ttg.dat", ".sauvegarde-en-cours", ".NOM.xxxxxxxx.tmp"})
    importer.files.push_back(f);
  ManualPage pdf{"tresovia_pdf.1",
                 "tresovia_pdf",
                 {"tresovia-AAAAMMJJ-HHMMSS.pdf", ".NOM.xxxxxxxx.sortie.tmp"},
                 {"0", "1", "2", "5", "6", "70", "128+n"},
                 {"TMPDIR", "FONTCONFIG_FILE"}};
  ManualPage entries{"tresovia_ecritures.1",
                     "tresovia_ecritures",
                     monthFiles("cb"),
                     {"0", "1", "2", "3", "4", "5", "6", "7", "70", "128+n"},
                     {"TRESOVIA_PRINTER", "TRESOVIA_SANS_VERROU"}};
  for (const char* f :
       {"compteur.dat", "imprimante.prn", ".sauvegarde-en-cours", ".NOM.xxxxxxxx.tmp"})
    entries.files.push_back(f);
  ManualPage reconciler{"tresovia_rapprochement.1",
                        "tresovia_rapprochement",
                        monthFiles("cb"),
                        {"0", "1", "2", "3", "4", "5", "6", "7", "70", "128+n"},
                        {"TRESOVIA_PRINTER", "TRESOVIA_SANS_VERROU"}};
  for (const char* f :
       {"pointage.dat", "imprimante.prn", ".sauvegarde-en-cours", ".NOM.xxxxxxxx.tmp"})
    reconciler.files.push_back(f);
  return {tresovia, init, exporter, importer, pdf, entries, reconciler};
}

// Test names show the page, not its bytes.
void PrintTo(const ManualPage& page, std::ostream* out) { *out << page.page; }

class ManualPageTest : public ::testing::TestWithParam<ManualPage> {
 protected:
  void SetUp() override {
    if (!testing_support::commandAvailable("man") || !testing_support::commandAvailable("groff"))
      GTEST_SKIP() << "man and groff are not installed (scripts/install-deps installs them)";
  }
};

TEST_P(ManualPageTest, GroffFindsNothingToWarnAbout) {
  const ManualPage& page = GetParam();
  CommandRun run =
      runCommand({"groff", "-k", "-t", "-man", "-Tutf8", "-ww", "-z", pagePath(page.page).string()},
                 {}, {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

TEST_P(ManualPageTest, ManShowsItWithoutAWarningWithinEightyColumns) {
  const ManualPage& page = GetParam();
  CommandRun run = renderWithMan(page.page);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const std::string& line : linesOf(run.out)) EXPECT_LE(columnsOf(line), 80u) << line;
  for (const char* heading : {"NOM", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FICHIERS",
                              "ENVIRONNEMENT", "CODE DE RETOUR", "EXEMPLES", "VOIR AUSSI"})
    EXPECT_NE(sectionOf(run.out, heading), "") << "no section " << heading;
  // No French word cut by English hyphenation patterns, nor anywhere else.
  EXPECT_EQ(run.out.find("\u2010\n"), std::string::npos);
}

TEST_P(ManualPageTest, ItsNameLineIsFoundByWhatisAndApropos) {
  const ManualPage& page = GetParam();
  CommandRun run =
      runCommand({"lexgrog", pagePath(page.page).string()}, {}, {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(": \"" + page.program + " - "), std::string::npos) << run.out;
}

TEST_P(ManualPageTest, TheFilesSectionNamesEveryFileTheProgramUses) {
  const ManualPage& page = GetParam();
  CommandRun run = renderWithMan(page.page);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string files = sectionOf(run.out, "FICHIERS");
  for (const std::string& name : page.files)
    EXPECT_TRUE(names(files, name)) << name << "\n" << files;
}

TEST_P(ManualPageTest, TheEnvironmentSectionNamesEverySettingTheProgramReads) {
  const ManualPage& page = GetParam();
  CommandRun run = renderWithMan(page.page);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string environment = sectionOf(run.out, "ENVIRONNEMENT");
  for (const std::string& name : page.settings) EXPECT_TRUE(names(environment, name)) << name;
}

TEST_P(ManualPageTest, TheExitStatusSectionGivesEveryStatusAndNoOther) {
  const ManualPage& page = GetParam();
  CommandRun run = renderWithMan(page.page);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(statusesOf(sectionOf(run.out, "CODE DE RETOUR")), page.statuses);
}

INSTANTIATE_TEST_SUITE_P(EachPage, ManualPageTest, ::testing::ValuesIn(manualPages()),
                         [](const ::testing::TestParamInfo<ManualPage>& each) {
                           std::string name = each.param.program;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// What a user must know to type an answer, in the page of the program that
// asks: the quotes, the decimal point, the number dates, Escape and Ctrl+C,
// the characters the screen lacks.
TEST(ManualPageText, TresoviaSaysHowToTypeAnAnswer) {
  if (!testing_support::commandAvailable("man") || !testing_support::commandAvailable("groff"))
    GTEST_SKIP() << "man and groff are not installed (scripts/install-deps installs them)";
  CommandRun run = renderWithMan("tresovia.1");
  ASSERT_EQ(run.status, 0) << run.err;
  // man breaks the lines: compare with every run of blanks as one.
  std::string text;
  for (char c : run.out) {
    if (c == ' ' || c == '\n') {
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else {
      text += c;
    }
  }
  for (const char* said :
       {"La saisie", "entre guillemets", "\"12, rue des Lilas\"", "point décimal",
        "12,50 est refusé", "20270301", "Échap efface la réponse en cours",
        "Ctrl+C arrête le programme", "€ comme EUR", "refusé d'un bip"}) {
    EXPECT_NE(text.find(said), std::string::npos) << said;
  }
}

// The matcher itself, on a rendered section whose lines man has broken.
TEST(ManualPageText, ANameCountsOnlyAsAWholeWordOrInsideARangeOfMonthFiles) {
  std::string text = "       cb1.dat à cb12.dat\n       xempr.dat, empr1.dat\n";
  EXPECT_TRUE(names(text, "cb7.dat"));
  EXPECT_TRUE(names(text, "empr1.dat"));
  EXPECT_FALSE(names(text, "empr.dat"));
  EXPECT_FALSE(names(text, "tt7.dat"));
}

}  // namespace
