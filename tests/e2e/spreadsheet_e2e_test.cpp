// tresovia_export's forms for spreadsheets, the real program in a folder set
// up by the real tresovia_init: the workbook read back cell by cell by an
// independent reader (Python's openpyxl), its refusals and its failures that
// leave no half file; and the workbook, the French CSV and the plain CSV
// opened by the spreadsheets themselves (LibreOffice, Gnumeric) where they
// are installed: accents and numbers right, no cell a formula.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/command_run.h"
#include "tests/support/folder_state.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::folderState;

constexpr const char* kPython = "/usr/bin/python3";

// Every cell that holds something, one line each: "Sheet!A1 TYPE VALUE",
// TYPE as openpyxl reads it (s a string, n a number, d a date, f a formula),
// a number in the shortest form that reads back as the same double (so
// 1104.6399999999999 is not 1104.64), a date as yyyy-mm-dd, then
// the number format for numbers and dates; then a line per sheet with its
// frozen cell and its autofilter.
constexpr const char* kDumpScript = R"(
import sys, warnings
warnings.simplefilter('ignore')
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book:
    print('%s frozen=%s filter=%s' % (sheet.title, sheet.freeze_panes, sheet.auto_filter.ref))
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            where = '%s!%s %s ' % (sheet.title, cell.coordinate, cell.data_type)
            if cell.data_type == 'n':
                number = repr(float(cell.value))
                number = number[:-2] if number.endswith('.0') else number
                print(where + number + ' ' + cell.number_format)
            elif cell.data_type == 'd':
                print(where + cell.value.strftime('%Y-%m-%d') + ' ' + cell.number_format)
            else:
                print(where + str(cell.value))
)";

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

ProgramRun runIn(const fs::path& folder, const std::vector<std::string>& argv,
                 std::chrono::seconds limit = std::chrono::seconds(60),
                 const std::vector<testing_support::EnvironmentChange>& more = {}) {
  testing_support::CommandSetting setting;
  setting.workDir = folder;
  setting.timeLimit = limit;
  // The spreadsheets keep a profile under HOME; each run gets its own.
  setting.environment = {{"HOME", folder.string()}};
  setting.environment.insert(setting.environment.end(), more.begin(), more.end());
  const testing_support::CommandRun done = testing_support::runCommand(argv, setting);
  return ProgramRun{done.status, done.out, done.err};
}

bool openpyxlAvailable() {
  return testing_support::runCommand({kPython, "-c", "import openpyxl"}).status == 0;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The folder's books: account names and entries in code page 437 (0x82 é,
// 0x85 à, 0x83 â) with accents, a comma, double quotes in a field an older
// file left unquoted, both kinds in either case, labels that a spreadsheet
// would take for formulas, a cheque number with leading zeros, dates with
// and without a year, one that no calendar has, an amount with a decimal
// comma, and an account that is none of the five.
class SpreadsheetEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun init = runIn(dir.path(), {e2e::programPath("tresovia_init").string()});
    ASSERT_EQ(init.status, 0) << init.err;
    dir.write("compte.dat",
              "Banque Cr\x82"
              "dit\r\nCaisse\r\n\r\n\r\n\r\n");
    dir.write("cb1.dat",
              "\"1\",\"Loyer, bureau\",\"0012345\",\"500\",\"D\",\"05/01/2027\"\r\n"
              "\"2\",\"Vente caf\x82 \x85 Paris\",\"\",\"1 250.50\",\"r\",\"05/01\"\r\n");
    dir.write("cb3.dat", "\"3\",Vin \"Ch\x83teau\",,\"12,50\",\" d \",\"31/02/2027\"\r\n");
    dir.write("cb12.dat",
              "\"1\",\"=1+1\",\"7\",\"80\",\"R\",\"24/12/2027\"\r\n"
              "\"9\",\"@SUM(1)\",\"8\",\"-3\",\"d\",\"\"\r\n");
    out = fs::path(elsewhere.path()) / "livre.xlsx";
  }

  ProgramRun exportWith(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {e2e::programPath("tresovia_export").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runIn(dir.path(), argv, std::chrono::seconds(20));
  }

  // The cells of `workbook` by kDumpScript; a failure of the test when the
  // reader cannot read it.
  std::vector<std::string> cellsOf(const fs::path& workbook) {
    elsewhere.write("dump.py", kDumpScript);
    const ProgramRun dump = runIn(elsewhere.path(), {kPython, "dump.py", workbook.string()});
    EXPECT_EQ(dump.status, 0) << dump.err;
    return linesOf(dump.out);
  }

  testing_support::TempDir dir;
  testing_support::TempDir elsewhere;
  fs::path out;
};

std::vector<std::string> sheetLines(const std::vector<std::string>& cells,
                                    const std::string& sheet) {
  std::vector<std::string> lines;
  for (const std::string& line : cells) {
    if (line.rfind(sheet + "!", 0) == 0 || line.rfind(sheet + " frozen", 0) == 0)
      lines.push_back(line);
  }
  return lines;
}

TEST_F(SpreadsheetEndToEnd, TheWorkbookReadsBackCellByCellWithItsTypes) {
  if (!openpyxlAvailable()) GTEST_SKIP() << "python3-openpyxl is not installed";
  const auto before = folderState(dir.path());
  const ProgramRun exported = exportWith({"--xlsx", out.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, "");
  EXPECT_EQ(exported.err, "");
  EXPECT_EQ(folderState(dir.path()), before) << "the books are only read";
  const std::vector<std::string> cells = cellsOf(out);
  EXPECT_EQ(sheetLines(cells, "Écritures"), (std::vector<std::string>{
                                                "Écritures frozen=A2 filter=A1:I6",
                                                "Écritures!A1 s Mois",
                                                "Écritures!B1 s Compte",
                                                "Écritures!C1 s Nom du compte",
                                                "Écritures!D1 s Libellé",
                                                "Écritures!E1 s Chèque N°",
                                                "Écritures!F1 s Montant",
                                                "Écritures!G1 s Dép/Rec",
                                                "Écritures!H1 s Date",
                                                "Écritures!I1 s Montant signé",
                                                "Écritures!A2 n 1 General",
                                                "Écritures!B2 s 1",
                                                "Écritures!C2 s Banque Crédit",
                                                "Écritures!D2 s Loyer, bureau",
                                                "Écritures!E2 s 0012345",
                                                "Écritures!F2 n 500 #,##0.00",
                                                "Écritures!G2 s D",
                                                "Écritures!H2 d 2027-01-05 dd/mm/yyyy",
                                                "Écritures!I2 n -500 #,##0.00",
                                                "Écritures!A3 n 1 General",
                                                "Écritures!B3 s 2",
                                                "Écritures!C3 s Caisse",
                                                "Écritures!D3 s Vente café à Paris",
                                                "Écritures!F3 n 1250.5 #,##0.00",
                                                "Écritures!G3 s r",
                                                "Écritures!H3 s 05/01",
                                                "Écritures!I3 n 1250.5 #,##0.00",
                                                "Écritures!A4 n 3 General",
                                                "Écritures!B4 s 3",
                                                "Écritures!D4 s Vin \"Château\"",
                                                "Écritures!F4 s 12,50",
                                                "Écritures!G4 s  d ",
                                                "Écritures!H4 s 31/02/2027",
                                                "Écritures!I4 n -12 #,##0.00",
                                                "Écritures!A5 n 12 General",
                                                "Écritures!B5 s 1",
                                                "Écritures!C5 s Banque Crédit",
                                                "Écritures!D5 s =1+1",
                                                "Écritures!E5 s 7",
                                                "Écritures!F5 n 80 #,##0.00",
                                                "Écritures!G5 s R",
                                                "Écritures!H5 d 2027-12-24 dd/mm/yyyy",
                                                "Écritures!I5 n 80 #,##0.00",
                                                "Écritures!A6 n 12 General",
                                                "Écritures!B6 s 9",
                                                "Écritures!D6 s @SUM(1)",
                                                "Écritures!E6 s 8",
                                                "Écritures!F6 n -3 #,##0.00",
                                                "Écritures!G6 s d",
                                                "Écritures!I6 n 3 #,##0.00",
                                            }));
}

// The month rows of a totals sheet: each month's values in `columns`,
// zeros for a month not given, then the year's.
std::vector<std::string> totalsRows(
    const std::string& sheet, const std::string& columns,
    const std::vector<std::pair<int, std::vector<std::string>>>& months,
    const std::vector<std::string>& year) {
  std::vector<std::string> lines;
  for (int m = 1; m <= 13; ++m) {
    std::vector<std::string> values(columns.size(), "0");
    for (const auto& [month, given] : months) {
      if (month == m) values = given;
    }
    if (m == 13) values = year;
    const std::string row = std::to_string(m + 1);
    lines.push_back(sheet + "!A" + row +
                    (m == 13 ? " s Année" : " n " + std::to_string(m) + " General"));
    for (std::size_t c = 0; c < columns.size(); ++c)
      lines.push_back(sheet + "!" + columns[c] + row + " n " + values[c] + " #,##0.00");
  }
  return lines;
}

TEST_F(SpreadsheetEndToEnd, TheTotalsSheetsHoldEachMonthAndTheYear) {
  if (!openpyxlAvailable()) GTEST_SKIP() << "python3-openpyxl is not installed";
  const ProgramRun exported = exportWith({"--xlsx", out.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::vector<std::string> cells = cellsOf(out);

  std::vector<std::string> months = {"Mois frozen=A2 filter=A1:D14", "Mois!A1 s Mois",
                                     "Mois!B1 s Recettes", "Mois!C1 s Dépenses", "Mois!D1 s Solde"};
  // January: 1250.50 in, 500 out; March: 12 out (the number that starts
  // "12,50"); December: 80 in and an expense of -3, which counts as -3 out.
  const auto monthRows = totalsRows(
      "Mois", "BCD",
      {{1, {"1250.5", "500", "750.5"}}, {3, {"0", "12", "-12"}}, {12, {"80", "-3", "83"}}},
      {"1330.5", "509", "821.5"});
  months.insert(months.end(), monthRows.begin(), monthRows.end());
  EXPECT_EQ(sheetLines(cells, "Mois"), months);

  std::vector<std::string> accounts = {"Comptes frozen=A2 filter=A1:G14",
                                       "Comptes!A1 s Mois",
                                       "Comptes!B1 s Compte 1 (Banque Crédit)",
                                       "Comptes!C1 s Compte 2 (Caisse)",
                                       "Comptes!D1 s Compte 3",
                                       "Comptes!E1 s Compte 4",
                                       "Comptes!F1 s Compte 5",
                                       "Comptes!G1 s Sans compte"};
  const auto accountRows = totalsRows("Comptes", "BCDEFG",
                                      {{1, {"-500", "1250.5", "0", "0", "0", "0"}},
                                       {3, {"0", "0", "-12", "0", "0", "0"}},
                                       {12, {"80", "0", "0", "0", "0", "3"}}},
                                      {"-420", "1250.5", "-12", "0", "0", "3"});
  accounts.insert(accounts.end(), accountRows.begin(), accountRows.end());
  EXPECT_EQ(sheetLines(cells, "Comptes"), accounts);
}

// The sums of the "Mois" sheet are to the cent: 650.50 + 333.64 + 120.50
// is held as 1104.6399999999999 by a double, shown 1104.64 by the tables.
TEST_F(SpreadsheetEndToEnd, TheTotalsAreToTheCent) {
  if (!openpyxlAvailable()) GTEST_SKIP() << "python3-openpyxl is not installed";
  dir.write("cb2.dat",
            "\"1\",\"a\",\"\",\"650.50\",\"r\",\"\"\r\n\"1\",\"b\",\"\",\"333.64\",\"r\",\"\"\r\n"
            "\"2\",\"c\",\"\",\"120.50\",\"r\",\"\"\r\n\"2\",\"d\",\"\",\"0.125\",\"d\",\"\"\r\n");
  const ProgramRun exported = exportWith({"--xlsx", out.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::vector<std::string> cells = cellsOf(out);
  const auto has = [&](const std::string& line) {
    return std::find(cells.begin(), cells.end(), line) != cells.end();
  };
  EXPECT_TRUE(has("Mois!B3 n 1104.64 #,##0.00"));
  EXPECT_TRUE(has("Mois!C3 n 0.13 #,##0.00")) << "0.125, a half, goes up";
  EXPECT_TRUE(has("Mois!D3 n 1104.51 #,##0.00")) << "1104.5149999999999 as the table shows it";
  EXPECT_TRUE(has("Comptes!B3 n 984.14 #,##0.00"));
  EXPECT_TRUE(has("Comptes!C3 n 120.38 #,##0.00"));
  EXPECT_TRUE(has("Écritures!F7 n 0.125 #,##0.00")) << "the typed amount as typed";
  EXPECT_TRUE(has("Écritures!I7 n -0.13 #,##0.00")) << "the signed amount to the cent";
}

// What openpyxl and the zip say of the workbook's look: per sheet its page
// setup, header and footer; the alignment of the cells of the first row
// under the headings; the widths of the columns; then each chart's types
// and the ranges its series take.
constexpr const char* kLayoutScript = R"(
import sys, re, zipfile, warnings
warnings.simplefilter('ignore')
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book:
    p = sheet.page_setup
    # An absent fitToWidth or fitToHeight is 1 in the file format.
    wide = 1 if p.fitToWidth is None else p.fitToWidth
    high = 1 if p.fitToHeight is None else p.fitToHeight
    print('%s page %s paper=%s fit=%s %sx%s titles=%s' % (sheet.title, p.orientation, p.paperSize,
          sheet.sheet_properties.pageSetUpPr.fitToPage, wide, high, sheet.print_title_rows))
    print('%s header [%s] [%s] footer [%s]' % (sheet.title, sheet.oddHeader.left.text,
          sheet.oddHeader.right.text, sheet.oddFooter.center.text))
    for cell in sheet[2]:
        print('%s!%s %s indent=%d' % (sheet.title, cell.coordinate, cell.alignment.horizontal,
              cell.alignment.indent))
with zipfile.ZipFile(sys.argv[1]) as z:
    for name in sorted(n for n in z.namelist() if n.startswith('xl/charts/chart')):
        xml = z.read(name).decode('utf-8')
        kinds = re.findall(r'<c:(barChart|lineChart)>', xml)
        refs = re.findall(r'<c:f>([^<]*)</c:f>', xml)
        print('%s %s %s' % (name, ','.join(kinds), ' '.join(refs)))
)";

TEST_F(SpreadsheetEndToEnd, TheWorkbookPrintsOnePageWideWithItsHeadingsAndCharts) {
  if (!openpyxlAvailable()) GTEST_SKIP() << "python3-openpyxl is not installed";
  dir.write("banq.dat",
            "\"Dupont & Fils\"\r\n\"1 rue\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n");
  const ProgramRun exported = exportWith({"--xlsx", out.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  elsewhere.write("layout.py", kLayoutScript);
  const ProgramRun layout = runIn(elsewhere.path(), {kPython, "layout.py", out.string()});
  ASSERT_EQ(layout.status, 0) << layout.err;
  const std::vector<std::string> lines = linesOf(layout.out);
  std::vector<std::string> expected;
  for (const char* sheet : {"Écritures", "Mois", "Comptes"}) {
    const std::string name = sheet;
    expected.push_back(name + " page landscape paper=9 fit=True 1x0 titles=$1:$1");
    expected.push_back(name + " header [Dupont && Fils] [&A] footer [page &P / &N]");
    if (name == "Écritures") {
      // Mois, Compte, Nom du compte, Libellé, Chèque N°, Montant, Dép/Rec,
      // Date, Montant signé: no number flush against a text.
      for (const char* cell : {"A2 center indent=0", "B2 left indent=1", "C2 left indent=1",
                               "D2 left indent=1", "E2 left indent=1", "F2 right indent=1",
                               "G2 center indent=0", "H2 center indent=0", "I2 right indent=1"})
        expected.push_back(name + "!" + cell);
    } else {
      expected.push_back(name + "!A2 center indent=0");
      const std::string last = name == "Mois" ? "D" : "G";
      for (char c = 'B'; c <= last[0]; ++c)
        expected.push_back(name + "!" + std::string(1, c) + "2 right indent=1");
    }
  }
  expected.push_back(
      "xl/charts/chart1.xml barChart Mois!$B$1 Mois!$A$2:$A$13 Mois!$B$2:$B$13 "
      "Mois!$C$1 Mois!$A$2:$A$13 Mois!$C$2:$C$13");
  expected.push_back("xl/charts/chart2.xml lineChart Mois!$D$1 Mois!$A$2:$A$13 Mois!$D$2:$D$13");
  EXPECT_EQ(lines, expected);
}

TEST_F(SpreadsheetEndToEnd, AFailedWorkbookLeavesTheFileBeforeItAndNoTemporaryFile) {
  elsewhere.write("livre.xlsx", "ancien classeur");
  fs::remove(dir.path() / "cb7.dat");
  const auto books = folderState(dir.path());
  const auto target = folderState(elsewhere.path());
  const ProgramRun failed = exportWith({"--xlsx", out.string()});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "tresovia_export : cb7.dat : Fichier non trouvé ; rien n'est exporté\n");
  EXPECT_EQ(folderState(elsewhere.path()), target) << "the old file stays, nothing beside it";
  EXPECT_EQ(folderState(dir.path()), books);

  dir.write("cb7.dat", "");
  const ProgramRun done = exportWith({"--xlsx", out.string()});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_NE(elsewhere.read("livre.xlsx"), "ancien classeur");
  EXPECT_EQ(elsewhere.read("livre.xlsx").rfind("PK", 0), 0u) << "a ZIP container";
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(elsewhere.path()))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"livre.xlsx"}));
}

TEST_F(SpreadsheetEndToEnd, AWorkbookThatCannotBeWrittenIsAnOutputFailure) {
  const auto before = folderState(dir.path());
  const ProgramRun missing =
      exportWith({"--xlsx", (elsewhere.path() / "absent" / "l.xlsx").string()});
  EXPECT_EQ(missing.status, 5);
  EXPECT_EQ(missing.err.rfind("tresovia_export : " + (elsewhere.path() / "absent").string(), 0), 0u)
      << missing.err;
  fs::create_directory(elsewhere.path() / "dossier.xlsx");
  const ProgramRun folder = exportWith({"--xlsx", (elsewhere.path() / "dossier.xlsx").string()});
  EXPECT_EQ(folder.status, 5) << folder.err;
  EXPECT_TRUE(fs::is_empty(elsewhere.path() / "dossier.xlsx"));
  EXPECT_EQ(folderState(dir.path()), before);
}

// A device, a FIFO, or a link to a device is refused with status 5 and left
// as it was: its kind, identity and time.
TEST_F(SpreadsheetEndToEnd, NoDeviceNorFifoIsReplacedByAWorkbook) {
  // Root's own copies of the devices, so that a fault never reaches the system's.
  const testing_support::TempDir devices;
  const fs::path full = testing_support::deviceForTest(devices, "full");
  const fs::path null = testing_support::deviceForTest(devices, "null");
  fs::create_symlink(full, elsewhere.path() / "plein.xlsx");
  fs::create_symlink(null, elsewhere.path() / "nul.xlsx");
  ASSERT_EQ(::mkfifo((elsewhere.path() / "tube.xlsx").c_str(), 0600), 0);
  struct Case {
    std::string target;
    fs::path behind;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"plein.xlsx", full, "c'est un périphérique, non remplacé"},
      {"nul.xlsx", null, "c'est un périphérique, non remplacé"},
      {"tube.xlsx", elsewhere.path() / "tube.xlsx", "c'est un tube nommé, non remplacé"},
  };
  const auto books = folderState(dir.path());
  for (const Case& c : cases) {
    struct stat before {};
    ASSERT_EQ(::lstat(c.behind.c_str(), &before), 0);
    const std::string target = (elsewhere.path() / c.target).string();
    const ProgramRun refused = exportWith({"--xlsx", target});
    EXPECT_EQ(refused.status, 5) << c.target;
    EXPECT_EQ(refused.err,
              "tresovia_export : --xlsx " + target + " : " + c.reason + " ; rien n'est exporté\n");
    struct stat after {};
    ASSERT_EQ(::lstat(c.behind.c_str(), &after), 0) << c.target;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.target;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.target;
    EXPECT_EQ(after.st_rdev, before.st_rdev) << c.target;
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.target;
  }
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(elsewhere.path()))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"nul.xlsx", "plein.xlsx", "tube.xlsx"}));
  EXPECT_EQ(folderState(dir.path()), books);
}

// Names as long as a folder entry may have are written under that very name,
// and the hidden temporary of a killed export goes with the next one, while
// one with a second name (a hard link) stays, named on one line.
TEST_F(SpreadsheetEndToEnd, LongNamesAreWrittenAndAKilledExportsTemporaryGoes) {
  for (std::size_t length : {241u, 250u, 255u}) {
    const std::string name = std::string(length - 5, 'l') + ".xlsx";
    const ProgramRun done = exportWith({"--xlsx", (elsewhere.path() / name).string()});
    EXPECT_EQ(done.status, 0) << length << done.err;
    EXPECT_EQ(elsewhere.read(name).rfind("PK", 0), 0u) << length;
    fs::remove(elsewhere.path() / name);
  }
  elsewhere.write(".livre.xlsx.k1ll3d00.sortie.tmp", "moitié de classeur");
  const testing_support::TempDir outside;
  outside.write("sentinelle", "ne pas toucher");
  fs::create_hard_link(outside.path() / "sentinelle",
                       elsewhere.path() / ".autre.xlsx.abcdefgh.sortie.tmp");
  const ProgramRun next = exportWith({"--xlsx", out.string()});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.err,
            "tresovia_export : fichier temporaire à plusieurs liens laissé tel quel : "
            ".autre.xlsx.abcdefgh.sortie.tmp\n");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(elsewhere.path()))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{".autre.xlsx.abcdefgh.sortie.tmp", "livre.xlsx"}));
  EXPECT_EQ(outside.read("sentinelle"), "ne pas toucher");
}

TEST_F(SpreadsheetEndToEnd, NoDataFileIsEverReplacedByAWorkbook) {
  ASSERT_EQ(
      ::symlink((dir.path() / "compte.dat").c_str(), (elsewhere.path() / "lien.xlsx").c_str()), 0);
  const auto before = folderState(dir.path());
  for (const std::string& target :
       {std::string("compte.dat"), std::string("./cb3.dat"), std::string("ttgan.dat"),
        (dir.path() / "cb12.dat").string(), (elsewhere.path() / "lien.xlsx").string()}) {
    const ProgramRun refused = exportWith({"--xlsx", target});
    EXPECT_EQ(refused.status, 2) << target;
    EXPECT_EQ(refused.err, "tresovia_export : --xlsx " + target +
                               " : c'est un fichier de données du dossier, il ne sera pas "
                               "remplacé (tresovia_export --help pour l'aide)\n");
  }
  EXPECT_EQ(folderState(dir.path()), before);
}

TEST_F(SpreadsheetEndToEnd, TheWorkbookTakesNoOtherOptionAndNeedsItsFile) {
  const std::string help = " (tresovia_export --help pour l'aide)\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {{"--xlsx"}, "tresovia_export : il manque la valeur de l'option « --xlsx »" + help},
      {{"--totaux", "--xlsx", "a.xlsx"},
       "tresovia_export : --xlsx ne se combine pas avec --totaux : le classeur contient les "
       "écritures et les totaux" +
           help},
      {{"--xlsx", "a.xlsx", "--brut"},
       "tresovia_export : --xlsx ne se combine pas avec --brut : le classeur contient les "
       "écritures et les totaux" +
           help},
      {{"--xlsx", "a.xlsx", "--xlsx", "b.xlsx"},
       "tresovia_export : une seule option --xlsx à la fois" + help},
      {{"--xlsx", "-"},
       "tresovia_export : --xlsx - : un classeur ne s'écrit pas sur la sortie standard, donnez "
       "un nom de fichier" +
           help},
  };
  const auto before = folderState(dir.path());
  for (const Case& c : cases) {
    const ProgramRun refused = exportWith(c.arguments);
    EXPECT_EQ(refused.status, 2) << c.arguments.front();
    EXPECT_EQ(refused.err, c.refusal);
  }
  EXPECT_EQ(folderState(dir.path()), before) << "no a.xlsx, nothing read";
}

TEST_F(SpreadsheetEndToEnd, WhileAnotherProgramHoldsTheFolderNoWorkbookIsWritten) {
  testing_support::FolderLockHolder holder(dir.path());
  ASSERT_TRUE(holder.holding());
  const ProgramRun refused = exportWith({"--xlsx", out.string()});
  EXPECT_EQ(refused.status, 3);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// The text waits in an unnamed file of TMPDIR until every month is read:
// nothing of it stays there, and a TMPDIR that cannot hold it is an output
// failure with nothing written.
TEST_F(SpreadsheetEndToEnd, TheTextWaitsInAnUnnamedTemporaryFile) {
  const std::string program = e2e::programPath("tresovia_export").string();
  const ProgramRun done = runIn(dir.path(), {program}, std::chrono::seconds(20),
                                {{"TMPDIR", elsewhere.path().string()}});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_NE(done.out.find("Vente café à Paris"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));

  const auto before = folderState(dir.path());
  const ProgramRun failed = runIn(dir.path(), {program, "--csv-fr"}, std::chrono::seconds(20),
                                  {{"TMPDIR", (elsewhere.path() / "absent").string()}});
  EXPECT_EQ(failed.status, 5);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err,
            "tresovia_export : fichier temporaire : Chemin d'accès introuvable ; rien n'est "
            "exporté\n");
  EXPECT_EQ(folderState(dir.path()), before);
}

// ---- In the spreadsheets themselves ---------------------------------------
//
// Each conversion is one start of the spreadsheet program, from a second
// (Gnumeric) to two (LibreOffice, which each test gives a profile of its
// own, so that tests running side by side never share one); a test makes
// as few as it can, converting several files in one LibreOffice start.

// Whether LibreOffice's CSV import recognises dates in the fields ("detect
// special numbers" in its import dialog), or leaves them texts.
enum class SpecialNumbers { Detected, LeftAsTexts };

// The CSV settings of LibreOffice's import dialog, as its --infilter takes
// them: separator, text delimiter ", character set UTF-8 (76), from line 1,
// the column types ("4/2": column 4 is Text, the others Standard), the
// language of the numbers (a Windows language code: 1036 French (France),
// 2057 English (UK), 1033 English (USA); 0 the default of the locale
// setting), quoted fields not forced to texts, special numbers, and
// "evaluate formulas" set, so that a field that is a formula would become
// one.
std::string libreOfficeCsv(char separator, const std::string& columnTypes, int language,
                           SpecialNumbers special) {
  return "CSV:" + std::to_string(static_cast<int>(separator)) + ",34,76,1," + columnTypes + "," +
         (language == 0 ? std::string() : std::to_string(language)) + ",false," +
         (special == SpecialNumbers::Detected ? "true" : "false") + ",false,false,false,-1,true";
}

// The column types the README gives for LibreOffice: "Chèque N°", the
// fourth column of either CSV, as Text, so that 0012345 keeps its zeros.
constexpr const char* kChequeAsText = "4/2";

// A LibreOffice profile in `profile` whose locale setting (Tools > Options >
// Languages > Locale setting) is `locale`, "fr-FR" or "en-US": what a
// LibreOffice set up in French or in English reads numbers and dates by.
void writeLibreOfficeProfile(const fs::path& profile, const std::string& locale) {
  fs::create_directories(profile / "user");
  std::ofstream(profile / "user" / "registrymodifications.xcu", std::ios::binary)
      << ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
          "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
          "<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooSetupSystemLocale\" "
          "oor:op=\"fuse\"><value>" +
          locale + "</value></prop></item>\n</oor:items>\n");
}

bool libreOfficeAvailable() { return testing_support::commandAvailable("soffice"); }
bool gnumericAvailable() { return testing_support::commandAvailable("ssconvert"); }

// Whether the C library has `locale` ("fr_FR.UTF-8"), which Gnumeric reads
// numbers and dates by.
bool localeAvailable(const std::string& locale) {
  const testing_support::CommandRun run = testing_support::runCommand(
      {"/usr/bin/env", "LC_ALL=" + locale, "locale", "-k", "LC_NUMERIC"});
  return run.status == 0 && run.err.empty();
}

class InTheSpreadsheets : public SpreadsheetEndToEnd {
 protected:
  void SetUp() override {
    if (!openpyxlAvailable()) GTEST_SKIP() << "python3-openpyxl is not installed";
    SpreadsheetEndToEnd::SetUp();
  }

  // `names` in `elsewhere` opened by a LibreOffice set up in `locale` and
  // saved as `format` ("xlsx", "pdf") in `elsewhere`/`folder`, all in one
  // start; `filter` the CSV settings, or empty for a workbook.
  void libreOffice(const std::string& locale, const std::string& filter,
                   const std::vector<std::string>& names, const std::string& format,
                   const std::string& folder) {
    const fs::path profile = elsewhere.path() / ("profile-" + folder);
    writeLibreOfficeProfile(profile, locale);
    std::vector<std::string> argv = {"soffice", "-env:UserInstallation=file://" + profile.string(),
                                     "--headless", "--norestore"};
    if (!filter.empty()) argv.push_back("--infilter=" + filter);
    argv.insert(argv.end(),
                {"--convert-to", format, "--outdir", (elsewhere.path() / folder).string()});
    for (const std::string& name : names) argv.push_back((elsewhere.path() / name).string());
    const ProgramRun run = runIn(elsewhere.path(), argv, std::chrono::seconds(120));
    EXPECT_EQ(run.status, 0) << run.err;
  }

  // The cells of the workbook `name` that LibreOffice saved in `folder`.
  std::vector<std::string> savedCells(const std::string& folder, const std::string& name) {
    const fs::path saved = elsewhere.path() / folder / (fs::path(name).stem().string() + ".xlsx");
    EXPECT_TRUE(fs::exists(saved)) << saved;
    return fs::exists(saved) ? cellsOf(saved) : std::vector<std::string>{};
  }

  // `name` in `elsewhere` as a Gnumeric run in the C library's `locale`
  // reads it, cell by cell.
  std::vector<std::string> gnumeric(const std::string& locale, const std::string& name) {
    const fs::path saved =
        elsewhere.path() / (fs::path(name).stem().string() + "-" + locale + ".xlsx");
    const ProgramRun run =
        runIn(elsewhere.path(), {"ssconvert", (elsewhere.path() / name).string(), saved.string()},
              std::chrono::seconds(60), {{"LC_ALL", locale}});
    EXPECT_EQ(run.status, 0) << run.err;
    return fs::exists(saved) ? cellsOf(saved) : std::vector<std::string>{};
  }

  void exportTo(const std::string& name, const std::vector<std::string>& options) {
    const ProgramRun exported = exportWith(options);
    ASSERT_EQ(exported.status, 0) << exported.err;
    elsewhere.write(name, exported.out);
  }

  // A year's book of 45 entries, in January (30) and February (15): the
  // amounts 650.5, 1 250.50, 10000 (an expense), 0.1 and 45.20 nine times
  // each, so that Montant adds up to 107516.7 and Montant signé to
  // -72483.3; the dates dd/mm/2027 of days 1 to 28, days of 12 and below
  // among them, which a spreadsheet reading month first takes for another
  // day, but the last one, "05/01", without its year; every fifth cheque
  // number 0012345; the labels "Café N".
  void writeYearBook() {
    const std::array<const char*, 5> amounts = {"650.5", "1 250.50", "10000", "0.1", "45.20"};
    std::string january;
    std::string february;
    for (int i = 0; i < 45; ++i) {
      const int month = i < 30 ? 1 : 2;
      char date[16];
      std::snprintf(date, sizeof date, "%02d/%02d/2027", i % 28 + 1, month);
      const std::string amount = amounts[static_cast<std::size_t>(i % 5)];
      const std::string entry = "\"1\",\"Caf\x82 " + std::to_string(i) + "\",\"" +
                                (i % 5 == 0 ? "0012345" : "") + "\",\"" + amount + "\",\"" +
                                (amount == "10000" ? "D" : "r") + "\",\"" +
                                (i == 44 ? std::string("05/01") : std::string(date)) + "\"\r\n";
      (month == 1 ? january : february) += entry;
    }
    dir.write("cb1.dat", january);
    dir.write("cb2.dat", february);
    dir.write("cb3.dat", "");
    dir.write("cb12.dat", "");
  }
};

// The cell at `where` ("B3" of the first sheet, whatever its name) in the
// dump `cells`, without the sheet's name: "s Café", "n 1250.5 General".
std::string cellAt(const std::vector<std::string>& cells, const std::string& where) {
  for (const std::string& line : cells) {
    const std::size_t mark = line.find('!');
    if (mark == std::string::npos) continue;
    const std::string rest = line.substr(mark + 1);
    if (rest.rfind(where + " ", 0) == 0) return rest.substr(where.size() + 1);
  }
  return "(vide)";
}

// A text cell holding "=1+1": LibreOffice shows the guard's apostrophe,
// Gnumeric takes it as the mark of a text, as Excel does.
bool isGuardedText(const std::string& cell) { return cell == "s '=1+1" || cell == "s =1+1"; }

std::vector<std::string> formulasIn(const std::vector<std::string>& cells) {
  std::vector<std::string> formulas;
  for (const std::string& line : cells) {
    const std::size_t mark = line.find('!');
    if (mark != std::string::npos && line.find(" f ", mark) != std::string::npos)
      formulas.push_back(line);
  }
  return formulas;
}

// The first sheet's lines only (a converted CSV has one sheet).
std::vector<std::string> firstSheet(const std::vector<std::string>& cells) {
  std::vector<std::string> first;
  std::string sheet;
  for (const std::string& line : cells) {
    const std::size_t frozen = line.find(" frozen=");
    if (frozen != std::string::npos) {
      if (!sheet.empty()) break;
      sheet = line.substr(0, frozen);
      continue;
    }
    first.push_back(line);
  }
  return first;
}

// What SUM over rows 2 to 46 of `column` gives: the numbers added, the
// texts left out; and how many numbers there were.
struct ColumnSum {
  double sum = 0;
  int numbers = 0;
};

ColumnSum sumOf(const std::vector<std::string>& cells, char column) {
  ColumnSum total;
  for (int row = 2; row <= 46; ++row) {
    const std::string cell = cellAt(cells, std::string(1, column) + std::to_string(row));
    if (cell.rfind("n ", 0) != 0) continue;
    total.sum += std::stod(cell.substr(2, cell.find(' ', 2) - 2));
    ++total.numbers;
  }
  return total;
}

// Every date of the year's book (column `column`) is either the day it
// names or its text as typed, never another day; `dates` says which.
enum class DatesRead { AsDates, AsTexts };

void expectTheRightDays(const std::vector<std::string>& cells, char column, DatesRead dates,
                        const std::string& who) {
  for (int i = 0; i < 45; ++i) {
    const std::string where = std::string(1, column) + std::to_string(i + 2);
    char typed[16];
    char day[16];
    std::snprintf(typed, sizeof typed, "%02d/%02d/2027", i % 28 + 1, i < 30 ? 1 : 2);
    std::snprintf(day, sizeof day, "2027-%02d-%02d", i < 30 ? 1 : 2, i % 28 + 1);
    const std::string cell = cellAt(cells, where);
    if (i == 44) {
      // No year: a date of 5 January (of the current year), or the text.
      const bool right = cell == "s 05/01" || (cell.rfind("d ", 0) == 0 && cell.size() >= 12 &&
                                               cell.substr(6, 7) == "-01-05 ");
      EXPECT_TRUE(right) << who << " " << where << ": " << cell;
    } else if (dates == DatesRead::AsDates) {
      EXPECT_EQ(cell.substr(0, 13), std::string("d ") + day + " ") << who << " " << where;
    } else {
      EXPECT_EQ(cell, std::string("s ") + typed) << who << " " << where;
    }
  }
}

// What a spreadsheet is given to open.
enum class InputForm { Workbook, Csv };

// One spreadsheet program, a test of its own, so that each test makes one
// start.
enum class SpreadsheetProgram { LibreOffice, Gnumeric };

class EachSpreadsheet : public InTheSpreadsheets,
                        public ::testing::WithParamInterface<SpreadsheetProgram> {
 protected:
  // Skips the test when the program is not installed.
  void SetUp() override {
    const bool libre = GetParam() == SpreadsheetProgram::LibreOffice;
    if (libre ? !libreOfficeAvailable() : !gnumericAvailable())
      GTEST_SKIP() << (libre ? "LibreOffice (soffice)" : "Gnumeric (ssconvert)")
                   << " is not installed";
    InTheSpreadsheets::SetUp();
  }

  // `names` in `elsewhere` opened as this program opens them (LibreOffice
  // set up in English, the plain CSV read as English (UK); Gnumeric in no
  // locale), cell by cell, one list per file.
  std::vector<std::vector<std::string>> openAll(const std::vector<std::string>& names,
                                                InputForm input) {
    std::vector<std::vector<std::string>> cells;
    if (GetParam() == SpreadsheetProgram::LibreOffice) {
      libreOffice(
          "en-US",
          input == InputForm::Csv ? libreOfficeCsv(',', "", 2057, SpecialNumbers::Detected) : "",
          names, "xlsx", "lu");
      for (const std::string& name : names) cells.push_back(firstSheet(savedCells("lu", name)));
    } else {
      for (const std::string& name : names) cells.push_back(firstSheet(gnumeric("C.UTF-8", name)));
    }
    return cells;
  }
};

std::string programName(SpreadsheetProgram program) {
  return program == SpreadsheetProgram::LibreOffice ? "LibreOffice" : "Gnumeric";
}

void PrintTo(SpreadsheetProgram program, std::ostream* out) { *out << programName(program); }

std::string nameOf(const ::testing::TestParamInfo<SpreadsheetProgram>& param) {
  return programName(param.param);
}

TEST_P(EachSpreadsheet, OpensTheWorkbookWithAccentsNumbersDatesAndNoFormula) {
  const ProgramRun exported = exportWith({"--xlsx", out.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::vector<std::string> cells = openAll({"livre.xlsx"}, InputForm::Workbook)[0];
  EXPECT_EQ(formulasIn(cells), std::vector<std::string>{});
  EXPECT_EQ(cellAt(cells, "D3"), "s Vente café à Paris");
  EXPECT_EQ(cellAt(cells, "D5"), "s =1+1");
  EXPECT_EQ(cellAt(cells, "E2"), "s 0012345");
  EXPECT_EQ(cellAt(cells, "I3").substr(0, 9), "n 1250.5 ");
  EXPECT_EQ(cellAt(cells, "H2").substr(0, 13), "d 2027-01-05 ");
  EXPECT_EQ(cellAt(cells, "H3"), "s 05/01");
}

// The guard seen from the spreadsheets: with it, none of the labels is a
// formula; without it (--brut), the same spreadsheet makes formulas of
// them, which shows that it evaluates what it is given.
TEST_P(EachSpreadsheet, MakesAFormulaOfThePlainCsvOnlyWithBrut) {
  exportTo("garde.csv", {});
  exportTo("brut.csv", {"--brut"});
  const auto files = openAll({"garde.csv", "brut.csv"}, InputForm::Csv);
  const std::vector<std::string>& guarded = files[0];
  EXPECT_EQ(formulasIn(guarded), std::vector<std::string>{});
  EXPECT_TRUE(isGuardedText(cellAt(guarded, "C5"))) << cellAt(guarded, "C5");
  EXPECT_EQ(cellAt(guarded, "C3"), "s Vente café à Paris");
  EXPECT_EQ(cellAt(files[1], "C5"), "f =1+1");
}

INSTANTIATE_TEST_SUITE_P(InTheSpreadsheets, EachSpreadsheet,
                         ::testing::Values(SpreadsheetProgram::LibreOffice,
                                           SpreadsheetProgram::Gnumeric),
                         nameOf);

// The first page of a PDF as a reader sees it: its number of pages; the
// words of its first line (the header), its last (the footer), its second
// (the headings) and of the line holding "Loyer,"; then, from that line's
// band of the page rendered to PNG by pdftoppm (100 dots an inch),
// the blank pixel columns between the ink of each word and the next one's.
constexpr const char* kPageScript = R"py(
import sys, re, struct, subprocess, zlib, html
pdf, work = sys.argv[1], sys.argv[2]
dpi = 100
info = subprocess.run(['pdfinfo', pdf], capture_output=True, text=True).stdout
print('pages %s' % re.search(r'Pages:\s+(\d+)', info).group(1))
text = subprocess.run(['pdftotext', '-bbox', '-f', '1', '-l', '1', pdf, '-'],
                      capture_output=True, text=True).stdout
words = [(float(a), float(b), float(c), float(d), html.unescape(w)) for a, b, c, d, w in
         re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', text)]
lines = {}
for word in words:
    lines.setdefault(round(word[1]), []).append(word)
ordered = [sorted(lines[y]) for y in sorted(lines)]
print('first ' + ' '.join(w[4] for w in ordered[0]))
print('last ' + ' '.join(w[4] for w in ordered[-1]))
print('headings ' + ' '.join(w[4] for w in ordered[1]))
row = next(line for line in ordered if any(w[4] == 'Loyer,' for w in line))
print('row ' + ' '.join(w[4] for w in row))

# An 8-bit grey or RGB PNG as rows of bytes, and its bytes a pixel.
def png_rows(path):
    data = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        n = struct.unpack('>I', data[pos:pos + 4])[0]
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and colour in (0, 2), 'an 8-bit grey or RGB PNG'
            step = 1 if colour == 0 else 3
        elif kind == b'IDAT':
            idat += body
    size = width * step
    raw, rows, prev, i = zlib.decompress(idat), [], bytearray(size), 0
    for _ in range(height):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + size])
        i += 1 + size
        for x in range(size):
            back = x >= step
            a, b, c = line[x - step] if back else 0, prev[x], prev[x - step] if back else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, step, rows
#The row's band of the page rendered to PNG: which pixel columns hold ink.
scale = dpi / 72.0
top, bottom = int(min(w[1] for w in row) * scale), int(max(w[3] for w in row) * scale) + 1
subprocess.run(['pdftoppm', '-r', str(dpi), '-png', '-f', '1', '-l', '1', '-singlefile',
                '-y', str(top), '-H', str(bottom - top), '-x', '0', '-W', str(int(842 * scale)),
                pdf, work], check=True)
width, step, pixels = png_rows(work + '.png')
ink = [any(line[x * step + k] < 128 for line in pixels for k in range(step)) for x in range(width)]

def inked(word):
    xs = [x for x in range(int(word[0] * scale) - 2, int(word[2] * scale) + 3) if 0 <= x < width and ink[x]]
    return xs[0], xs[-1]

#Between the ink of each word and the next one's, the blank pixel columns.
gaps = []
for left, right in zip(row, row[1:]):
    gaps.append('%s|%s=%d' % (left[4], right[4], inked(right)[0] - inked(left)[1] - 1))
print('gaps ' + ' '.join(gaps))
)py";

TEST_F(InTheSpreadsheets, TheWorkbookPrintsWithItsColumnsApart) {
  if (!libreOfficeAvailable()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  if (!testing_support::commandAvailable("pdftoppm") ||
      !testing_support::commandAvailable("pdftotext"))
    GTEST_SKIP() << "poppler-utils (pdftoppm, pdftotext) is not installed";
  dir.write("banq.dat",
            "\"Dupont & Fils\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n");
  const ProgramRun exported = exportWith({"--xlsx", out.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  libreOffice("fr-FR", "", {"livre.xlsx"}, "pdf", "pdf");
  elsewhere.write("page.py", kPageScript);
  const ProgramRun page = runIn(
      elsewhere.path(), {kPython, "page.py", (elsewhere.path() / "pdf" / "livre.pdf").string(),
                         (elsewhere.path() / "bande").string()});
  ASSERT_EQ(page.status, 0) << page.err;
  const std::vector<std::string> lines = linesOf(page.out);
  ASSERT_EQ(lines.size(), 6u) << page.out;
  // One sheet a page, each one page wide: the nine headings on the first.
  EXPECT_EQ(lines[0], "pages 3");
  EXPECT_EQ(lines[1], "first Dupont & Fils Écritures");
  EXPECT_EQ(lines[2], "last page 1 / 3");
  EXPECT_EQ(lines[3],
            "headings Mois Compte Nom du compte Libellé Chèque N° Montant Dép/Rec Date Montant "
            "signé");
  // French amounts with two decimals; Mois and Compte, Montant and Dép/Rec
  // apart.
  EXPECT_EQ(lines[4], "row 1 1 Banque Crédit Loyer, bureau 0012345 500,00 D 05/01/2027 -500,00");
  std::istringstream gaps(lines[5].substr(lines[5].find(' ') + 1));
  for (std::string gap; gaps >> gap;) {
    const int blank = std::stoi(gap.substr(gap.find('=') + 1));
    EXPECT_GE(blank, 3) << gap << " in " << lines[5];
  }
}

// The README's settings for each CSV form in a LibreOffice set up in French
// or in English, with "detect special numbers" ticked or not: every signed
// amount a number adding up to the year's -72483.3, with --csv-fr every
// Montant a number too, adding up to 107516.7; Chèque N° as Text keeping
// its zeros; each date the day it names or its text, never another day.
struct LibreOfficeSetting {
  const char* name;
  const char* option;  // of the export: "--csv-fr", or "" for the plain CSV
  const char* locale;  // of LibreOffice: "fr-FR" or "en-US"
  int language;        // in the import dialog, 0 for the locale's own
  SpecialNumbers special;
  DatesRead dates;
};

void PrintTo(const LibreOfficeSetting& setting, std::ostream* out) { *out << setting.name; }

class TheReadmeSettings : public InTheSpreadsheets,
                          public ::testing::WithParamInterface<LibreOfficeSetting> {};

TEST_P(TheReadmeSettings, KeepEveryAmountAndEveryDayInLibreOffice) {
  if (!libreOfficeAvailable()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const LibreOfficeSetting& setting = GetParam();
  const bool french = std::string(setting.option) == "--csv-fr";
  writeYearBook();
  exportTo("annee.csv", french ? std::vector<std::string>{"--csv-fr"} : std::vector<std::string>{});
  libreOffice(setting.locale,
              libreOfficeCsv(french ? ';' : ',', kChequeAsText, setting.language, setting.special),
              {"annee.csv"}, "xlsx", "lu");
  const std::vector<std::string> cells = firstSheet(savedCells("lu", "annee.csv"));
  if (french) {
    const ColumnSum montant = sumOf(cells, 'E');
    EXPECT_EQ(montant.numbers, 45);
    EXPECT_NEAR(montant.sum, 107516.7, 1e-6);
  }
  const ColumnSum signedAmounts = sumOf(cells, 'H');
  EXPECT_EQ(signedAmounts.numbers, 45);
  EXPECT_NEAR(signedAmounts.sum, -72483.3, 1e-6);
  EXPECT_EQ(cellAt(cells, "C2"), "s Café 0");
  EXPECT_EQ(cellAt(cells, "D2"), "s 0012345");
  expectTheRightDays(cells, 'G', setting.dates, setting.name);
  EXPECT_EQ(formulasIn(cells), std::vector<std::string>{});
}

// --csv-fr: separator semicolon and, in English, the language French
// (France); the plain CSV: separator comma and the language English (UK),
// which reads decimal points and puts the day first.
INSTANTIATE_TEST_SUITE_P(
    InTheSpreadsheets, TheReadmeSettings,
    ::testing::Values(LibreOfficeSetting{"FrenchCsvInFrench", "--csv-fr", "fr-FR", 0,
                                         SpecialNumbers::Detected, DatesRead::AsDates},
                      LibreOfficeSetting{"FrenchCsvInEnglish", "--csv-fr", "en-US", 1036,
                                         SpecialNumbers::LeftAsTexts, DatesRead::AsTexts},
                      LibreOfficeSetting{"PlainCsvInFrench", "", "fr-FR", 2057,
                                         SpecialNumbers::Detected, DatesRead::AsDates},
                      LibreOfficeSetting{"PlainCsvInEnglish", "", "en-US", 2057,
                                         SpecialNumbers::LeftAsTexts, DatesRead::AsTexts},
                      LibreOfficeSetting{"PlainCsvInEnglishWithDates", "", "en-US", 2057,
                                         SpecialNumbers::Detected, DatesRead::AsDates}),
    [](const ::testing::TestParamInfo<LibreOfficeSetting>& param) { return param.param.name; });

// Gnumeric opens a CSV by its own import, which splits at commas only:
// the README gives it the plain CSV, read in French as it is and in English
// by the locale English (UK) (LC_ALL=en_GB.UTF-8), which puts the day first.
TEST_F(InTheSpreadsheets, ThePlainCsvKeepsItsDaysInGnumericInFrenchOrInEnglishUk) {
  if (!gnumericAvailable()) GTEST_SKIP() << "Gnumeric (ssconvert) is not installed";
  for (const std::string locale : {"fr_FR.UTF-8", "en_GB.UTF-8"})
    if (!localeAvailable(locale)) GTEST_SKIP() << "the locale " << locale << " is not generated";
  writeYearBook();
  exportTo("annee.csv", {});
  for (const std::string locale : {"fr_FR.UTF-8", "en_GB.UTF-8"}) {
    const std::vector<std::string> cells = firstSheet(gnumeric(locale, "annee.csv"));
    const ColumnSum signedAmounts = sumOf(cells, 'H');
    EXPECT_EQ(signedAmounts.numbers, 45) << locale;
    EXPECT_NEAR(signedAmounts.sum, -72483.3, 1e-6) << locale;
    EXPECT_EQ(cellAt(cells, "C2"), "s Café 0") << locale;
    expectTheRightDays(cells, 'G', DatesRead::AsDates, locale);
  }
}

}  // namespace
