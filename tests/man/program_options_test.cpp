// Each program's options as its own option reader takes them, against its
// --help text and its manual page: every option the usage or the page names
// is one the reader takes, and the usage and the page name the same ones, so
// an option added to either must be added to both and to the reader. Each
// reader goes through one table of its options: every option of that table
// is named in the usage and in the page, and the usage names no other. The
// settings each reads, the date and amount forms of the import and the guide
// are named in the usage too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bankwork/ecritures_run.h"
#include "bankwork/rapprochement_run.h"
#include "bookexport/export_run.h"
#include "bookimport/import_options.h"
#include "printpdf/pdf_run.h"
#include "tests/support/command_run.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandRun;
using testing_support::runCommand;

fs::path programPath(const std::string& program) {
  const char* build = std::getenv("TRESOVIA_BUILD_DIR");
  return fs::path(build != nullptr ? build : ".") / program;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The options named in `text`: each word that starts with "-" and a letter.
std::set<std::string> optionsIn(const std::string& text) {
  std::set<std::string> options;
  const std::regex option("(^|[\\s\\[|(,])(--?[a-z][a-z0-9-]*)");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
    options.insert((*it)[2].str());
  return options;
}

// The lines of a usage text that show options: its synopsis, its option list
// and its "Options" line; its prose may quote other programs' options.
std::string optionLinesOfUsage(const std::string& usage) {
  std::string lines;
  bool synopsis = false;
  for (const std::string& line : linesOf(usage)) {
    const std::size_t first = line.find_first_not_of(' ');
    const bool continued = synopsis && first != std::string::npos && first > 2;
    synopsis = line.starts_with("Usage") || continued;
    if (synopsis || line.starts_with("Options") ||
        (first != std::string::npos && line[first] == '-'))
      lines += line + "\n";
  }
  return lines;
}

// The page as man shows it, plain text, 80 columns.
std::string renderedPage(const std::string& program) {
  const fs::path page = fs::path(TRESOVIA_SOURCE_DIR) / "man" / (program + ".1");
  return runCommand({"man", "-l", page.string()}, {},
                    {{"LC_ALL", "C.UTF-8"},
                     {"MANWIDTH", "80"},
                     {"MANPAGER", "cat"},
                     {"PAGER", "cat"},
                     {"MAN_KEEP_FORMATTING", std::nullopt},
                     {"MANROFFOPT", std::nullopt}})
      .out;
}

// The SYNOPSIS and OPTIONS sections of a rendered page.
std::string optionSectionsOfPage(const std::string& rendered) {
  std::string text;
  bool inside = false;
  for (const std::string& line : linesOf(rendered)) {
    const bool heading = !line.empty() && line[0] != ' ';
    if (heading) inside = line == "SYNOPSIS" || line == "OPTIONS";
    if (inside && !heading) text += line + "\n";
  }
  return text;
}

// A value each option that takes one accepts, for asking the reader: a new
// option that takes a value needs its line here.
const std::map<std::string, std::string>& valuesTaken() {
  static const std::map<std::string, std::string> values = {
      {"--compte", "1"},        {"--annee", "2027"},      {"--colonnes", "date,libelle,montant"},
      {"-o", "etat.pdf"},       {"--dossier", "."},       {"--xlsx", "livre.xlsx"},
      {"--mois", "1"},          {"--montant", "12.50"},   {"--cheque", "1234"},
      {"--date", "05/01/2027"}, {"--solde-initial", "0"}, {"--solde-final", "0"},
      {"--dates", "jma"}};
  return values;
}

struct Program {
  std::string name;
  std::vector<std::string> said;  // what its usage must say besides its options
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

// What each usage must say besides its options: the settings the program
// reads and the forms it takes.
const std::map<std::string, std::vector<std::string>>& saidInUsage() {
  static const std::map<std::string, std::vector<std::string>> said = {
      {"tresovia",
       {"TRESOVIA_PRINTER", "pdf:DOSSIER", "ESCDELAY", "TRESOVIA_SANS_VERROU", "A T T E N T E"}},
      {"tresovia_init", {"TRESOVIA_SANS_VERROU", "sauvegarde-AAAAMMJJ-HHMMSS/"}},
      {"tresovia_export", {"TRESOVIA_SANS_VERROU", "--csv-fr", "--xlsx"}},
      {"tresovia_import",
       {"TRESOVIA_SANS_VERROU", "JJ/MM/AAAA", "AAAA-MM-JJ", "virgule décimale", "1250.50"}},
      {"tresovia_pdf", {"TRESOVIA_PRINTER", "pdf:DOSSIER"}},
  };
  return said;
}

// Every program, found by its manual page (each program has one in man/), so
// that a new program is checked as soon as its page is there.
std::vector<Program> programs() {
  std::vector<Program> found;
  for (const auto& entry : fs::directory_iterator(fs::path(TRESOVIA_SOURCE_DIR) / "man")) {
    if (entry.path().extension() != ".1") continue;
    Program program{entry.path().stem().string(), {}};
    if (auto said = saidInUsage().find(program.name); said != saidInUsage().end())
      program.said = said->second;
    found.push_back(program);
  }
  std::sort(found.begin(), found.end(),
            [](const Program& a, const Program& b) { return a.name < b.name; });
  return found;
}

TEST(ProgramList, HoldsTheFiveProgramsAtLeast) {
  std::set<std::string> names;
  for (const Program& program : programs()) names.insert(program.name);
  for (const auto& [name, said] : saidInUsage()) EXPECT_TRUE(names.contains(name)) << name;
}

class ProgramOptions : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    if (!fs::exists(programPath(GetParam().name)))
      GTEST_SKIP() << programPath(GetParam().name) << " is not built";
  }
  std::string usage() const {
    CommandRun run = runCommand({programPath(GetParam().name).string(), "--help"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }
  testing_support::TempDir dir;
};

TEST_P(ProgramOptions, EveryOptionTheUsageNamesIsOneTheReaderTakes) {
  const std::string help = usage();
  const std::set<std::string> named = optionsIn(optionLinesOfUsage(help));
  EXPECT_TRUE(named.contains("--help") && named.contains("--version")) << help;
  for (const std::string& option : named) {
    std::vector<std::string> line = {programPath(GetParam().name).string(), option};
    if (auto value = valuesTaken().find(option); value != valuesTaken().end())
      line.push_back(value->second);
    line.push_back("--help");  // a known option beside --help leaves the usage to be shown
    CommandRun run = runCommand(line, dir.path());
    EXPECT_EQ(run.status, 0) << option << ": " << run.err;
    EXPECT_EQ(run.out, help) << option;
  }
}

TEST_P(ProgramOptions, TheUsageAndTheManualPageNameTheSameOptions) {
  if (!testing_support::commandAvailable("man") || !testing_support::commandAvailable("groff"))
    GTEST_SKIP() << "man and groff are not installed (scripts/install-deps installs them)";
  const std::set<std::string> inUsage = optionsIn(optionLinesOfUsage(usage()));
  const std::set<std::string> inPage =
      optionsIn(optionSectionsOfPage(renderedPage(GetParam().name)));
  EXPECT_EQ(inUsage, inPage);
}

TEST_P(ProgramOptions, TheManualPagePointsToTheGuide) {
  if (!testing_support::commandAvailable("man") || !testing_support::commandAvailable("groff"))
    GTEST_SKIP() << "man and groff are not installed (scripts/install-deps installs them)";
  const std::string rendered = renderedPage(GetParam().name);
  EXPECT_NE(rendered.find("guide.html"), std::string::npos);
  EXPECT_NE(rendered.find("docs/guide.md"), std::string::npos);
}

TEST_P(ProgramOptions, TheUsageNamesItsSettingsAndFormsAndPointsToTheGuide) {
  const std::string help = usage();
  for (const std::string& said : GetParam().said)
    EXPECT_NE(help.find(said), std::string::npos) << said;
  EXPECT_NE(help.find("guide.html"), std::string::npos) << help;
  EXPECT_NE(help.find("man " + GetParam().name), std::string::npos) << help;
}

INSTANTIATE_TEST_SUITE_P(EachProgram, ProgramOptions, ::testing::ValuesIn(programs()),
                         [](const ::testing::TestParamInfo<Program>& each) {
                           return each.param.name;
                         });

// --- The tables the readers go through.

enum class Takes { Nothing, Value };

struct TableOption {
  std::string spelling;
  Takes takes;
};

struct ReaderTable {
  std::string program;
  std::vector<TableOption> options;
};

void PrintTo(const ReaderTable& table, std::ostream* out) { *out << table.program; }

// The entries of a program's own table, each with what follows it.
template <typename Entries>
void addEntries(std::vector<TableOption>& options, const Entries& entries) {
  for (const auto& entry : entries)
    options.push_back({std::string(entry.spelling), entry.takes == decltype(entry.takes)::Value
                                                        ? Takes::Value
                                                        : Takes::Nothing});
}

void addSpellings(std::vector<TableOption>& options, std::span<const std::string_view> spellings,
                  Takes takes) {
  for (std::string_view spelling : spellings) options.push_back({std::string(spelling), takes});
}

// What console/command_line reads for each program that reads through it,
// beside the program's own lists.
std::vector<TableOption> sharedOptions() {
  return {{"--help", Takes::Nothing}, {"-h", Takes::Nothing}, {"--version", Takes::Nothing}};
}

ReaderTable throughCommandLine(std::string program, std::span<const std::string_view> own,
                               std::span<const std::string_view> valued) {
  ReaderTable table{std::move(program), sharedOptions()};
  addSpellings(table.options, own, Takes::Nothing);
  addSpellings(table.options, valued, Takes::Value);
  return table;
}

// A program whose own reader goes through its one table of options.
template <typename Entries>
ReaderTable ownTable(std::string program, const Entries& entries) {
  ReaderTable table{std::move(program), {}};
  addEntries(table.options, entries);
  return table;
}

std::vector<ReaderTable> readerTables() {
  return {
      throughCommandLine("tresovia", {}, {}),
      throughCommandLine("tresovia_init", {}, {}),
      throughCommandLine("tresovia_export", bookexport::kExportOptions,
                         bookexport::kExportValueOptions),
      throughCommandLine("tresovia_ecritures", bankwork::kEntriesOptions,
                         bankwork::kEntriesValueOptions),
      throughCommandLine("tresovia_rapprochement", bankwork::kReconcileOptions,
                         bankwork::kReconcileValueOptions),
      ownTable("tresovia_import", bookimport::kImportOptions),
      ownTable("tresovia_pdf", printpdf::kPdfOptions),
  };
}

TEST(ReaderTableList, HasATableForEveryProgram) {
  std::set<std::string> withTable;
  for (const ReaderTable& table : readerTables()) withTable.insert(table.program);
  for (const Program& program : programs())
    EXPECT_TRUE(withTable.contains(program.name)) << program.name;
}

class ReaderOptions : public ::testing::TestWithParam<ReaderTable> {
 protected:
  void SetUp() override {
    if (!fs::exists(programPath(GetParam().program)))
      GTEST_SKIP() << programPath(GetParam().program) << " is not built";
  }
  std::set<std::string> inUsage() const {
    return optionsIn(optionLinesOfUsage(
        runCommand({programPath(GetParam().program).string(), "--help"}, dir.path()).out));
  }
  testing_support::TempDir dir;
};

TEST_P(ReaderOptions, EveryOptionOfTheTableIsInTheUsageAndNoOther) {
  const std::set<std::string> named = inUsage();
  std::set<std::string> table;
  for (const TableOption& option : GetParam().options) table.insert(option.spelling);
  for (const std::string& option : table)
    EXPECT_TRUE(named.contains(option)) << option << " is read but the usage does not name it";
  for (const std::string& option : named)
    EXPECT_TRUE(table.contains(option)) << option << " is named but the reader does not take it";
}

TEST_P(ReaderOptions, EveryOptionOfTheTableIsInTheManualPage) {
  if (!testing_support::commandAvailable("man") || !testing_support::commandAvailable("groff"))
    GTEST_SKIP() << "man and groff are not installed (scripts/install-deps installs them)";
  const std::set<std::string> inPage =
      optionsIn(optionSectionsOfPage(renderedPage(GetParam().program)));
  for (const TableOption& option : GetParam().options)
    EXPECT_TRUE(inPage.contains(option.spelling))
        << option.spelling << " is read but the manual page does not name it";
}

// The reader is asked with a value after each option the table says takes
// one, and with none after the others.
TEST_P(ReaderOptions, TheValuesAskedForAreThoseTheTableSaysFollow) {
  for (const TableOption& option : GetParam().options)
    EXPECT_EQ(valuesTaken().contains(option.spelling), option.takes == Takes::Value)
        << option.spelling;
}

INSTANTIATE_TEST_SUITE_P(EachProgram, ReaderOptions, ::testing::ValuesIn(readerTables()),
                         [](const ::testing::TestParamInfo<ReaderTable>& each) {
                           return each.param.program;
                         });

// The matcher itself, on a usage line and on prose around it.
TEST(ExportOptions, OnlyTheOptionLinesOfAUsageCount) {
  const std::string usage =
      "Usage : p [--un] [-o FICHIER]\n"
      "        p --deux X\n"
      "Texte qui cite lp -d FILE et --autre.\n"
      "  --trois, -t    aide\n"
      "Options : -h, --help cette aide.\n";
  EXPECT_EQ(optionsIn(optionLinesOfUsage(usage)),
            (std::set<std::string>{"--un", "-o", "--deux", "--trois", "-t", "-h", "--help"}));
}

}  // namespace
