// tresovia_export's forms for spreadsheets, the real program in a folder set
// up by the real tresovia_init: the workbook read back cell by cell by an
// independent reader (Python's openpyxl), its refusals and its failures that
// leave no half file; and the workbook, the French CSV and the plain CSV
// opened by the spreadsheets themselves (LibreOffice, Gnumeric) where they
// are installed: accents and numbers right, no cell a formula.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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
// a number written with 15 significant digits, a date as yyyy-mm-dd, then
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
                print(where + ('%.15g' % cell.value) + ' ' + cell.number_format)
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
                                                "Écritures!F2 n 500 0.00",
                                                "Écritures!G2 s D",
                                                "Écritures!H2 d 2027-01-05 dd/mm/yyyy",
                                                "Écritures!I2 n -500 0.00",
                                                "Écritures!A3 n 1 General",
                                                "Écritures!B3 s 2",
                                                "Écritures!C3 s Caisse",
                                                "Écritures!D3 s Vente café à Paris",
                                                "Écritures!F3 n 1250.5 0.00",
                                                "Écritures!G3 s r",
                                                "Écritures!H3 s 05/01",
                                                "Écritures!I3 n 1250.5 0.00",
                                                "Écritures!A4 n 3 General",
                                                "Écritures!B4 s 3",
                                                "Écritures!D4 s Vin \"Château\"",
                                                "Écritures!F4 s 12,50",
                                                "Écritures!G4 s  d ",
                                                "Écritures!H4 s 31/02/2027",
                                                "Écritures!I4 n -12 0.00",
                                                "Écritures!A5 n 12 General",
                                                "Écritures!B5 s 1",
                                                "Écritures!C5 s Banque Crédit",
                                                "Écritures!D5 s =1+1",
                                                "Écritures!E5 s 7",
                                                "Écritures!F5 n 80 0.00",
                                                "Écritures!G5 s R",
                                                "Écritures!H5 d 2027-12-24 dd/mm/yyyy",
                                                "Écritures!I5 n 80 0.00",
                                                "Écritures!A6 n 12 General",
                                                "Écritures!B6 s 9",
                                                "Écritures!D6 s @SUM(1)",
                                                "Écritures!E6 s 8",
                                                "Écritures!F6 n -3 0.00",
                                                "Écritures!G6 s d",
                                                "Écritures!I6 n 3 0.00",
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
      lines.push_back(sheet + "!" + columns[c] + row + " n " + values[c] + " 0.00");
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

// A spreadsheet program that converts a file to .xlsx from the command line.
struct Spreadsheet {
  std::string name;
  // The command converting `input` (read with `csvSettings` when it is a
  // CSV) into `output`, in the folder of both.
  std::vector<std::string> (*command)(const std::string& input, const std::string& csvSettings,
                                      const std::string& output);
};

// LibreOffice's CSV settings: separator, quote, UTF-8 (76), from line 1,
// no column types, the language, then "evaluate formulas" set, so that a
// field that is a formula would become one.
std::string libreOfficeCsv(char separator, int language) {
  return "CSV:" + std::to_string(static_cast<int>(separator)) + ",34,76,1,," +
         std::to_string(language) + ",false,false,false,false,false,-1,true";
}

std::vector<std::string> libreOffice(const std::string& input, const std::string& csvSettings,
                                     const std::string& output) {
  std::vector<std::string> argv = {"soffice", "--headless"};
  if (!csvSettings.empty()) argv.push_back("--infilter=" + csvSettings);
  const std::string folder = fs::path(output).parent_path().string();
  argv.insert(argv.end(), {"--convert-to", "xlsx", "--outdir", folder, input});
  return argv;
}

std::vector<std::string> gnumeric(const std::string& input, const std::string&,
                                  const std::string& output) {
  return {"ssconvert", input, output};
}

std::vector<Spreadsheet> installedSpreadsheets() {
  std::vector<Spreadsheet> found;
  if (testing_support::commandAvailable("soffice")) found.push_back({"LibreOffice", libreOffice});
  if (testing_support::commandAvailable("ssconvert")) found.push_back({"Gnumeric", gnumeric});
  return found;
}

class InTheSpreadsheets : public SpreadsheetEndToEnd {
 protected:
  void SetUp() override {
    if (!openpyxlAvailable()) GTEST_SKIP() << "python3-openpyxl is not installed";
    spreadsheets = installedSpreadsheets();
    if (spreadsheets.empty())
      GTEST_SKIP() << "neither LibreOffice (soffice) nor Gnumeric (ssconvert) is installed";
    SpreadsheetEndToEnd::SetUp();
  }

  // `name` in `elsewhere`, as `sheet` converts it to .xlsx, cell by cell.
  std::vector<std::string> opened(const Spreadsheet& sheet, const std::string& name,
                                  const std::string& csvSettings) {
    const fs::path input = elsewhere.path() / name;
    const fs::path converted = elsewhere.path() / sheet.name / (input.stem().string() + ".xlsx");
    fs::create_directories(converted.parent_path());
    const ProgramRun conversion =
        runIn(elsewhere.path(), sheet.command(input.string(), csvSettings, converted.string()),
              std::chrono::seconds(120));
    EXPECT_EQ(conversion.status, 0) << sheet.name << ": " << conversion.err;
    EXPECT_TRUE(fs::exists(converted)) << sheet.name << ": " << conversion.out << conversion.err;
    return cellsOf(converted);
  }

  void exportTo(const std::string& name, const std::vector<std::string>& options) {
    const ProgramRun exported = exportWith(options);
    ASSERT_EQ(exported.status, 0) << exported.err;
    elsewhere.write(name, exported.out);
  }

  std::vector<Spreadsheet> spreadsheets;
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

TEST_F(InTheSpreadsheets, TheWorkbookOpensWithAccentsNumbersDatesAndNoFormula) {
  const ProgramRun exported = exportWith({"--xlsx", out.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  for (const Spreadsheet& sheet : spreadsheets) {
    const std::vector<std::string> cells = firstSheet(opened(sheet, "livre.xlsx", ""));
    EXPECT_EQ(formulasIn(cells), std::vector<std::string>{}) << sheet.name;
    EXPECT_EQ(cellAt(cells, "D3"), "s Vente café à Paris") << sheet.name;
    EXPECT_EQ(cellAt(cells, "D5"), "s =1+1") << sheet.name;
    EXPECT_EQ(cellAt(cells, "E2"), "s 0012345") << sheet.name;
    EXPECT_EQ(cellAt(cells, "I3").substr(0, 9), "n 1250.5 ") << sheet.name;
    EXPECT_EQ(cellAt(cells, "H2").substr(0, 13), "d 2027-01-05 ") << sheet.name;
    EXPECT_EQ(cellAt(cells, "H3"), "s 05/01") << sheet.name;
  }
}

TEST_F(InTheSpreadsheets, TheFrenchCsvOpensWithAccentsNumbersAndNoFormula) {
  exportTo("livre-fr.csv", {"--csv-fr"});
  for (const Spreadsheet& sheet : spreadsheets) {
    const std::vector<std::string> cells =
        firstSheet(opened(sheet, "livre-fr.csv", libreOfficeCsv(';', 1036)));
    EXPECT_EQ(formulasIn(cells), std::vector<std::string>{}) << sheet.name;
    EXPECT_EQ(cellAt(cells, "C1"), "s Libellé") << sheet.name;
    EXPECT_EQ(cellAt(cells, "C3"), "s Vente café à Paris") << sheet.name;
    EXPECT_EQ(cellAt(cells, "H3").substr(0, 9), "n 1250.5 ") << sheet.name << ": 1250,5";
    EXPECT_EQ(cellAt(cells, "H4").substr(0, 6), "n -12 ") << sheet.name;
    EXPECT_TRUE(isGuardedText(cellAt(cells, "C5"))) << sheet.name << ": " << cellAt(cells, "C5");
  }
}

// The guard seen from the spreadsheets: with it, none of the labels is a
// formula; without it (--brut), the same spreadsheet makes formulas of
// them, which shows that it evaluates what it is given.
TEST_F(InTheSpreadsheets, ThePlainCsvGivesAFormulaOnlyWithBrut) {
  exportTo("garde.csv", {});
  exportTo("brut.csv", {"--brut"});
  for (const Spreadsheet& sheet : spreadsheets) {
    const std::vector<std::string> guarded =
        firstSheet(opened(sheet, "garde.csv", libreOfficeCsv(',', 1033)));
    EXPECT_EQ(formulasIn(guarded), std::vector<std::string>{}) << sheet.name;
    EXPECT_TRUE(isGuardedText(cellAt(guarded, "C5")))
        << sheet.name << ": " << cellAt(guarded, "C5");
    EXPECT_EQ(cellAt(guarded, "C3"), "s Vente café à Paris") << sheet.name;
    const std::vector<std::string> raw =
        firstSheet(opened(sheet, "brut.csv", libreOfficeCsv(',', 1033)));
    EXPECT_EQ(cellAt(raw, "C5"), "f =1+1") << sheet.name;
  }
}

}  // namespace
