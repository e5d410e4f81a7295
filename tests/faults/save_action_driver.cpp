// fault_driver: runs one saving action of the programs headless, in a data
// folder, with the keys a user would type, so that a fault injector loaded
// into it can strike the action's file system calls.
//
//   fault_driver list                 the names of the saving actions
//   fault_driver prepare ACTION DIR   fills DIR with the folder the action starts from
//   fault_driver run ACTION DIR       runs the action in DIR; prints "ok", or
//                                     "erreur : " and the French report
//   fault_driver start DIR            what either program does at start
//                                     before it reads any data file
//
// Exit status of run and start: 0 ok, 1 an error was reported, 5 the keys
// did not fit the dialogue (a fault of the driver, never of the program);
// 3 or 4 the programs' own refusal at start (folder held by another
// program, interrupted save that cannot be finished); 2 bad usage.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bankwork/ecritures_run.h"
#include "bankwork/rapprochement_run.h"
#include "bookimport/import_run.h"
#include "console/console.h"
#include "console/storage/data_folder_start.h"
#include "console/terminal/keys.h"
#include "printpdf/monospace_font.h"
#include "printpdf/pdf_run.h"
#include "setup/data_files_setup.h"
#include "shell/application.h"
#include "tests/support/scripted_terminal.h"
#include "ui/widgets.h"

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// The statement the import action reads: movements of May, beside the
// entries cb5.dat holds, and of June.
const char* const kStatement =
    "Date;Libell\xC3\xA9;Montant\r\n"
    "03/05/2027;EDF;-62,30\r\n"
    "04/05/2027;VIR SALAIRE;1 800,00\r\n"
    "02/06/2027;CB CARREFOUR;-45,20\r\n";

// A data folder after some months of use: every file the set-up creates,
// most of them holding data, so that each saving action changes bytes that
// were there before.
Files folderInUse() {
  Files files;
  files["coul.dat"] = " 6 \r\n";
  files["banq.dat"] =
      "Ancienne SARL\r\n1 rue Basse\r\n13000\r\nMarseille\r\n0401\r\n0402\r\nA 1\r\nPub\r\n";
  files["empr1.dat"] = " 0 \r\n 40 \r\nDurand\r\n1 place Neuve\r\n75002\r\nParis\r\n";
  files["empr2.dat"] = "A-1\r\nB-2\r\n01/01/1995\r\n 50000 \r\n 6 \r\n";
  files["empr3.dat"] = " 12 \r\n 5 \r\n 1 \r\n 19950101 \r\n";
  files["compte.dat"] = "BNP 1\r\nCaisse\r\nCCP\r\nLivret\r\nEpargne\r\n";
  files["compteur.dat"] = " 57           12 \r\n";
  for (int m = 1; m <= 12; ++m) {
    files["cb" + std::to_string(m) + ".dat"] = "";
    files["tt" + std::to_string(m) + ".dat"] = "";
  }
  files["cb5.dat"] =
      "\"1\",\"Loyer\",\"1001\",\"450\",\"D\",\"01/05\"\r\n"
      "\"2\",\"Salaire\",\"\",\"1800.5\",\"R\",\"02/05\"\r\n";
  // A month file from an old editor: a Ctrl+Z and a remnant after its data.
  files["cb6.dat"] =
      "\"3\",\"Assurance\",\"1003\",\"80\",\"D\",\"01/06\"\r\n\x1a"
      "reste\r\n";
  files["tt4.dat"] = " 4             100           30            70 \r\n";
  files["tt5.dat"] = " 5             10            5             5 \r\n";
  files["ttg.dat"] = " 4             100           30            70 \r\n";
  files["ttgan.dat"] = " 1             2             3 \r\n";
  files["empr.dat"] = "";
  files["releve.csv"] = kStatement;
  // An entry of July with its full date, which a statement matches, and
  // one entry of May already reconciled.
  files["cb7.dat"] = "\"1\",\"EDF\",\"\",\"62.30\",\"D\",\"03/07/2027\"\r\n";
  files["pointage.dat"] = "\"5:2\",\"31/05/2027\"\r\n";
  files["rapprochement.csv"] = "Date;Libell\xC3\xA9;Montant\r\n03/07/2027;EDF;-62,30\r\n";
  files["imprimante.prn"] = "BANQUE\r\nReleve du mois\r\n";
  return files;
}

struct SavingAction {
  const char* name;
  // Types the keys on `user` and calls the action of `app`; null for
  // the programs of their own (the set-up utility, the import).
  void (*perform)(testing_support::ScriptedTerminal& user, tresovia::Application& app);
  // A program of its own, run in the folder: its exit status.
  int (*program)() = nullptr;
  // The program takes the folder's lock and makes its start itself.
  bool startsItself = false;
};

void typeLines(testing_support::ScriptedTerminal& terminal,
               std::initializer_list<const char*> lines) {
  for (const char* line : lines) terminal.typeLine(line);
}

void saveLetterhead(testing_support::ScriptedTerminal& user, tresovia::Application& app) {
  typeLines(user, {"Nouvelle SA", "3 rue Haute", "75001", "Paris", "0102", "0103", "B 123",
                   "Le meilleur"});
  app.enterHeader();
  user.type(" ");
  app.saveHeader();
}

void saveLoanDossier(testing_support::ScriptedTerminal& user, tresovia::Application& app) {
  typeLines(user, {"Martin", "\"12, rue des Lilas\"", "69000", "Lyon", "E-1", "D-2", "01/02/1995",
                   "100000", "7.5", "12", "10", "19950301"});
  app.enterLoan();
  app.saveLoan();
}

void saveAccountNames(testing_support::ScriptedTerminal& user, tresovia::Application& app) {
  typeLines(user, {"BNP 123", "Caisse", "CCP", "", "Livret"});
  user.type(" ");
  app.enterAccountNames();
  app.saveAccountNames();
}

void endEntryCapture(testing_support::ScriptedTerminal& user, tresovia::Application& app) {
  app.loadAccountNames();
  // The counter corrected to 20, one entry for May, "n" at "Autre Saisie",
  // "o" at the check, a key on the banner after the append.
  typeLines(user, {"20", "1", "EDF", "1002", "62.30", "D", "03/05", "5", "n", "o"});
  user.type(" ");
  app.captureEntries();
}

// The capture's end into June, whose file ends with a byte 26 and a remnant:
// the entry goes before that byte, with the counter, one unit.
void endCaptureBeforeCtrlZ(testing_support::ScriptedTerminal& user, tresovia::Application& app) {
  app.loadAccountNames();
  typeLines(user, {"20", "2", "Gaz", "", "40", "d", "04/06", "6", "n", "o"});
  user.type(" ");
  app.captureEntries();
}

void showMonthTable(testing_support::ScriptedTerminal& user, tresovia::Application& app) {
  user.type(" ");
  user.typeLine("5");
  user.type(" ");
  app.showEntryTableHeader();
  app.showMonthTable();
}

void closeMonth(testing_support::ScriptedTerminal& user, tresovia::Application& app) {
  // The month last shown at the monthly table: May.
  tresovia::RunState shownMay;
  shownMay.currentMonth = 5;
  tresovia::Application afterTable(app.ui().con, shownMay);
  user.type(" ");
  afterTable.closeMonth();
}

void generalClosing(testing_support::ScriptedTerminal& user, tresovia::Application& app) {
  user.type(" ");
  user.typeLine("o");
  user.type(" ");
  app.generalClosing();
}

void chooseColours(testing_support::ScriptedTerminal& user, tresovia::Application& app) {
  // Two steps down from the first item: "FOND CYAN  ", scheme 3.
  user.type(console::keys::Down);
  user.type(console::keys::Down);
  user.type(console::keys::Enter);
  app.colourMenu();
}

int runSetUp() {
  testing_support::ScriptedTerminal headless;
  console::Console con(headless);
  std::ostringstream progress;
  std::ostringstream failure;
  int status = setup::runWithPlainLines(con, progress, failure);
  if (status == 0) {
    std::cout << "ok\n";
    return 0;
  }
  std::string line = failure.str();
  while (!line.empty() && line.back() == '\n') line.pop_back();
  std::cout << "erreur : " << line << '\n';
  return 1;
}

// tresovia_import --compte 1 releve.csv, in the folder.
int runStatementImport() {
  bookimport::ImportRequest request;
  request.account = 1;
  request.statements = {"releve.csv"};
  std::ostringstream report;
  std::ostringstream failure;
  int status = bookimport::runImport(".", request, report, failure);
  if (status == 0) {
    std::cout << "ok\n";
    return 0;
  }
  std::string line = failure.str();
  while (!line.empty() && line.back() == '\n') line.pop_back();
  std::cout << "erreur : " << line << '\n';
  return 1;
}

// "ok", or "erreur : " and the refusal line: how a program of the daily work
// reports.
int reportedStatus(int status, const std::string& refusal) {
  if (status == 0) {
    std::cout << "ok\n";
    return 0;
  }
  std::string line = refusal;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  std::cout << "erreur : " << line << '\n';
  return 1;
}

// tresovia_ecritures annule 5:1 --date 15/05/2027: an append with the counter.
int runEntryReversal() {
  console::CommandLineRequest request;
  request.operands = {"annule", "5:1"};
  request.values = {{"--date", "15/05/2027"}};
  std::ostringstream report, failure;
  const int status = bankwork::runEntries(".", request, false, report, failure);
  return reportedStatus(status, failure.str());
}

// tresovia_rapprochement --compte 1 --pointer rapprochement.csv: pointage.dat
// replaced whole.
int runReconciliationPointing() {
  console::CommandLineRequest request;
  request.operands = {"rapprochement.csv"};
  request.options = {"--pointer"};
  request.values = {{"--compte", "1"}};
  std::ostringstream report, failure;
  const int status = bankwork::runReconciliation(".", request, false, report, failure);
  return reportedStatus(status, failure.str());
}

// tresovia_pdf imprimante.prn --dossier . : a new dated PDF in the folder.
int runPdfIntoFolder() {
  printpdf::PdfRequest request;
  request.input = "imprimante.prn";
  request.destination = printpdf::DestinationKind::DatedFileInFolder;
  request.place = ".";
  std::ostringstream failure;
  // The run tells the file it wrote on its standard output: a pipe of the
  // driver's, read after it, so that only "ok" or the refusal is printed.
  int told[2];
  if (::pipe(told) != 0) return reportedStatus(1, "tube du nom du PDF impossible");
  const int status = printpdf::runPdf(request, 0, told[1], failure);
  ::close(told[1]);
  char drained[512];
  while (::read(told[0], drained, sizeof drained) > 0) {
  }
  ::close(told[0]);
  return reportedStatus(status, failure.str());
}

const std::vector<SavingAction>& savingActions() {
  static const std::vector<SavingAction> actions = {
      {"letterhead", saveLetterhead},
      {"loan-dossier", saveLoanDossier},
      {"account-names", saveAccountNames},
      {"capture-end", endEntryCapture},
      {"capture-end-ctrl-z", endCaptureBeforeCtrlZ},
      {"month-table", showMonthTable},
      {"month-closing", closeMonth},
      {"general-closing", generalClosing},
      {"colours", chooseColours},
      {"tresovia-init", nullptr, runSetUp},
      {"import", nullptr, runStatementImport, true},
      {"entry-reversal", nullptr, runEntryReversal, true},
      {"reconciliation-pointing", nullptr, runReconciliationPointing, true},
      {"pdf-dossier", nullptr, runPdfIntoFolder, true},
  };
  return actions;
}

const SavingAction* findAction(const std::string& name) {
  for (const SavingAction& action : savingActions())
    if (name == action.name) return &action;
  return nullptr;
}

// What either program does at start, before it reads any data file: it
// takes the folder's lock, held until the driver ends, and puts the folder
// back in order after an interrupted save. Returns the lock, or nothing and
// `status` set to the programs' exit status after their one-line refusal.
std::optional<console::DataFolderLock> startPrograms(int& status) {
  status = 0;
  return console::startInDataFolder(".", "fault_driver", std::cout, status);
}

int runAction(const SavingAction& action) {
  if (action.program != nullptr) return action.program();
  testing_support::ScriptedTerminal headless;
  console::Console con(headless);
  try {
    // The main program as it is when the user reaches an action: the screen
    // in its text mode, the saved colours read, the action frame drawn.
    con.screen.selectTextMode(std::nullopt, 25);
    con.screen.resetTextWindow();
    tresovia::Application app(con);
    app.loadCurrentScheme();
    tresovia::ActionFrame(con, app.ui().colours);
    action.perform(headless, app);
  } catch (const console::RunTimeError& error) {
    // As the program's error report does: every open file abandoned.
    con.files.abandonAll();
    std::cout << "erreur : " << console::errorMessage(error.code) << " (" << error.place << ")\n";
    return 1;
  } catch (const console::KeysExhausted&) {
    std::cout << "clavier : le dialogue attend une touche non prévue\n";
    return 5;
  }
  if (headless.scriptedKeysLeft() != 0) {
    std::cout << "clavier : " << headless.scriptedKeysLeft() << " touches non lues\n";
    return 5;
  }
  std::cout << "ok\n";
  return 0;
}

int prepare(const fs::path& folder) {
  fs::create_directories(folder);
  for (const auto& [name, bytes] : folderInUse()) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return 1;
  }
  return 0;
}

int usage() {
  std::cerr << "usage : fault_driver list | prepare ACTION DIR | run ACTION DIR | start DIR\n";
  return 2;
}

}  // namespace

// The pdf-dossier action finds its font in this process: fontconfig's
// configuration for the whole run is no leak of the driver
// (printpdf/monospace_font.h). Read by LeakSanitizer in a sanitizer build,
// unused otherwise.
extern "C" const char* __lsan_default_suppressions() {
  return printpdf::kFontconfigLeakSuppression;
}
// The driver's output is read by the campaign: the suppressions are not
// counted on it.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "list") {
    for (const SavingAction& action : savingActions()) std::cout << action.name << '\n';
    return 0;
  }
  int status = 0;
  if (args.size() == 2 && args[0] == "start") {
    if (::chdir(args[1].c_str()) != 0) return 2;
    std::optional<console::DataFolderLock> lock = startPrograms(status);
    return status;
  }
  if (args.size() != 3) return usage();
  const SavingAction* action = findAction(args[1]);
  if (action == nullptr) return usage();
  if (args[0] == "prepare") return prepare(args[2]);
  if (args[0] != "run") return usage();
  if (::chdir(args[2].c_str()) != 0) return 2;
  if (action->startsItself) return runAction(*action);
  std::optional<console::DataFolderLock> lock = startPrograms(status);
  if (!lock) return status;
  return runAction(*action);
}
