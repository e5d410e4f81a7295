// The menus on a folder as the set-up leaves it (nothing saved yet), with a
// letterhead and a loan dossier typed first: every action runs; one that
// fails shows its error report, whose key brings back the main screen on the
// same bar item with everything typed still there. And a save refused by a
// full disk can be done again once there is room, with the typed values.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal/keys.h"
#include "shell/application.h"
#include "tests/support/application_run.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/scripted_terminal.h"

namespace {

namespace keys = console::keys;
using testing_support::ApplicationRun;

// The data files as tresovia_init creates them: every file empty but the
// colour scheme (6) and the entry counter (1, row 1).
void writeFreshFolder(const testing_support::TempDir& dir) {
  dir.write("coul.dat", " 6 \r\n");
  dir.write("compteur.dat", " 1" + std::string(12, ' ') + " 1 \r\n");
  for (const char* name : {"banq.dat", "empr.dat", "empr1.dat", "empr2.dat", "empr3.dat",
                           "compte.dat", "ttg.dat", "ttgan.dat"}) {
    dir.write(name, "");
  }
  for (int month = 1; month <= 12; ++month) {
    dir.write("cb" + std::to_string(month) + ".dat", "");
    dir.write("tt" + std::to_string(month) + ".dat", "");
  }
}

const std::vector<std::string> kLetterhead = {
    "Boulangerie Martin", "12 rue des Lilas", "69002",   "Lyon",
    "04 78 00 00 00",     "04 78 00 00 01",   "RCS 123", "Pain frais"};
const std::vector<std::string> kDossier = {"Dupont", "3 place Bellecour", "69002",  "Lyon", "E-42",
                                           "D-7",    "01/02/2027",        "100000", "5",    "12",
                                           "10",     "20270301"};

// compte.dat holding five names, the fourth empty.
const std::string kAccountNamesFile = "BNP\r\nCaisse\r\nCCP\r\n\r\nLivret\r\n";

std::string fieldsOf(const tresovia::CompanyHeader& h) {
  return h.companyName + "|" + h.address + "|" + h.postCode + "|" + h.town + "|" + h.phone + "|" +
         h.fax + "|" + h.registryNumber + "|" + h.advert;
}

std::string fieldsOf(const tresovia::LoanRecord& l) {
  auto number = [](double v) { return std::to_string(v); };
  return l.clientName + "|" + l.clientAddress + "|" + l.clientPostCode + "|" + l.clientTown + "|" +
         l.loanRef + "|" + l.fileRef + "|" + l.dossierDate + "|" + number(l.amount) + "|" +
         number(l.annualRate) + "|" + number(l.paymentsPerYear) + "|" + number(l.years) + "|" +
         number(l.firstInstalment) + "|" + number(l.startDate);
}

std::string joined(const std::vector<std::string>& fields) {
  std::string out;
  for (const std::string& f : fields) out += (out.empty() ? "" : "|") + f;
  return out;
}

// The dossier as typed: its numbers as numbers, and the first instalment
// that typing a dossier sets (1).
std::string typedDossier() {
  tresovia::LoanRecord l;
  l.clientName = kDossier[0];
  l.clientAddress = kDossier[1];
  l.clientPostCode = kDossier[2];
  l.clientTown = kDossier[3];
  l.loanRef = kDossier[4];
  l.fileRef = kDossier[5];
  l.dossierDate = kDossier[6];
  l.amount = 100000;
  l.annualRate = 5;
  l.paymentsPerYear = 12;
  l.years = 10;
  l.firstInstalment = 1;
  l.startDate = 20270301;
  return fieldsOf(l);
}

// The keys of a run, built in order: the bar is followed from item to item.
class Script {
 public:
  explicit Script(testing_support::ScriptedTerminal& terminal) : terminal_(terminal) {}

  // From the main screen: along the bar to `bar`, its pull-down, item `item`.
  void choose(int bar, int item) {
    for (; bar_ < bar; ++bar_) terminal_.type(keys::Right);
    for (; bar_ > bar; --bar_) terminal_.type(keys::Left);
    terminal_.type(keys::Enter);
    for (int i = 1; i < item; ++i) terminal_.type(keys::Down);
    terminal_.type(keys::Enter);
  }
  // Each answer typed as it stands: a line ends with "\r", a banner takes " ".
  void answer(const std::vector<std::string>& answers) {
    for (const std::string& a : answers) terminal_.typeText(a);
  }
  void lines(const std::vector<std::string>& answers) {
    for (const std::string& a : answers) terminal_.typeLine(a);
  }
  void typeLetterheadAndDossier() {
    choose(2, 1);
    lines(kLetterhead);
    choose(2, 4);
    lines(kDossier);
  }

 private:
  testing_support::ScriptedTerminal& terminal_;
  int bar_ = 1;
};

struct ActionCase {
  const char* name;
  int bar;
  int item;
  std::vector<std::string> answers;   // typed as they stand ("\r" ends a line)
  std::optional<std::string> report;  // the report's first line, when the action fails
};

std::vector<ActionCase> everyAction() {
  std::vector<std::string> letterhead, dossier;
  for (const std::string& f : kLetterhead) letterhead.push_back(f + "\r");
  for (const std::string& f : kDossier) dossier.push_back(f + "\r");
  const std::string pastEnd = "Entrée hors des limites du fichier";
  return {
      {"about box", 1, 2, {" "}, std::nullopt},
      {"letterhead typed again", 2, 1, letterhead, std::nullopt},
      {"letterhead saved", 2, 2, {" "}, std::nullopt},
      {"letterhead opened before any save", 2, 3, {" "}, pastEnd + " (banq.dat)"},
      {"dossier typed again", 2, 4, dossier, std::nullopt},
      {"dossier saved", 2, 5, {}, std::nullopt},
      {"comparison before any save", 2, 6, {}, pastEnd + " (empr1.dat)"},
      {"schedule before any save", 2, 7, {}, pastEnd + " (empr1.dat)"},
      {"account names typed", 3, 1, {"A\r", "B\r", "C\r", "D\r", "E\r", " "}, std::nullopt},
      {"account names saved before any were typed", 3, 2, {" "}, std::nullopt},
      {"capture before the names are saved", 3, 3, {}, pastEnd + " (compte.dat)"},
      {"month table before the names are saved", 3, 4, {}, pastEnd + " (compte.dat)"},
      {"month closing before any table", 3, 5, {" "}, std::nullopt},
      {"first separator", 3, 6, {}, std::nullopt},
      {"general closing, not confirmed", 3, 7, {" ", "N\r", " "}, std::nullopt},
      {"second separator", 3, 8, {}, std::nullopt},
      {"depreciation over zero years",
       3,
       9,
       {"1000\r", "1\r", "1\r", "12\r", "0\r", "2027\r"},
       "Division par zéro (taux)"},
      {"print separator", 4, 1, {}, std::nullopt},
      {"letterhead printed before any save", 4, 2, {" "}, pastEnd + " (banq.dat)"},
      {"schedule printed before any save", 4, 3, {}, pastEnd + " (empr1.dat)"},
      {"monthly bulletin of a month never shown", 4, 4, {"1\r", "1\r"}, pastEnd + " (tt1.dat)"},
      {"annual bulletin before any closing", 4, 4, {"2\r"}, pastEnd + " (ttgan.dat)"},
      {"colour scheme chosen", 5, 3, {}, std::nullopt},
  };
}

// A run of the whole main loop on a fresh folder: the letterhead and the
// dossier typed, then the action, then (when `reportKey`) a key for the
// report. It ends where it waits for a key that is not queued.
std::unique_ptr<ApplicationRun> runAction(const ActionCase& c, bool reportKey) {
  auto run = std::make_unique<ApplicationRun>();
  writeFreshFolder(run->dir);
  Script script(run->terminal);
  script.typeLetterheadAndDossier();
  script.choose(c.bar, c.item);
  script.answer(c.answers);
  if (reportKey) script.answer({" "});
  try {
    run->app.run();
    ADD_FAILURE() << c.name << ": the run ended";
  } catch (const console::KeysExhausted&) {
  }
  return run;
}

TEST(MenuFailures, NoActionOnAFreshFolderEndsTheRunOrLosesWhatWasTyped) {
  for (const ActionCase& c : everyAction()) {
    SCOPED_TRACE(c.name);
    if (c.report) {
      // Stopped at the report's key wait: the report as it shows.
      std::unique_ptr<ApplicationRun> atReport = runAction(c, false);
      const std::string shown = testing_support::dump(atReport->con.screen);
      EXPECT_NE(shown.find(*c.report), std::string::npos) << shown;
      EXPECT_NE(shown.find("Appuyez sur une touche pour retourner au menu principal"),
                std::string::npos)
          << shown;
      EXPECT_EQ(atReport->terminal.scriptedKeysLeft(), 0u);
    }
    std::unique_ptr<ApplicationRun> after = runAction(c, c.report.has_value());
    const console::Screen& screen = after->con.screen;
    EXPECT_EQ(after->terminal.scriptedKeysLeft(), 0u);
    EXPECT_EQ(after->app.mainItem(), c.bar);
    EXPECT_NE(testing_support::dump(screen).find("Utilisez les flèches"), std::string::npos)
        << testing_support::dump(screen);
    EXPECT_EQ(screen.textAt(16, 5, 22), "nom:Boulangerie Martin");
    EXPECT_EQ(screen.textAt(17, 5, 24), "adresse:12 rue des Lilas");
    EXPECT_EQ(fieldsOf(after->app.state().header), joined(kLetterhead));
    EXPECT_EQ(fieldsOf(after->app.state().loan), typedDossier());
    // None of these prints gets as far as its first byte.
    EXPECT_FALSE(after->dir.exists("imprimante.prn"));
  }
}

// A load that fails half way (the first dossier file read, the second one
// empty) leaves the dossier as typed, not half replaced by the files.
TEST(MenuFailures, AHalfDoneLoadLeavesTheTypedDossierWhole) {
  ApplicationRun run;
  writeFreshFolder(run.dir);
  run.dir.write("empr1.dat", " 0 \r\n 7 \r\nDurand\r\n1 rue Neuve\r\n75001\r\nParis\r\n");
  Script script(run.terminal);
  script.typeLetterheadAndDossier();
  script.choose(2, 6);   // COMPARAISON
  script.answer({" "});  // the report
  try {
    run.app.run();
  } catch (const console::KeysExhausted&) {
  }
  EXPECT_EQ(run.terminal.scriptedKeysLeft(), 0u);
  EXPECT_EQ(fieldsOf(run.app.state().loan), typedDossier());
  EXPECT_EQ(run.app.state().counter.number, 0);
}

// A letterhead that fails half way (three of its eight lines in banq.dat)
// leaves the letterhead as typed, not half replaced by the file's lines.
TEST(MenuFailures, AHalfReadLetterheadLeavesTheTypedOneWhole) {
  ApplicationRun run;
  writeFreshFolder(run.dir);
  run.dir.write("banq.dat", "Durand SA\r\n1 rue Neuve\r\n75001\r\n");
  Script script(run.terminal);
  script.typeLetterheadAndDossier();
  script.choose(2, 3);        // OUVRIR ENTETE
  script.answer({" ", " "});  // its banner, then the report
  try {
    run.app.run();
  } catch (const console::KeysExhausted&) {
  }
  EXPECT_EQ(run.terminal.scriptedKeysLeft(), 0u);
  EXPECT_EQ(fieldsOf(run.app.state().header), joined(kLetterhead));
  EXPECT_EQ(run.app.mainItem(), 2);
}

// A capture whose save fails advanced the counter only in memory: a dossier
// saved afterwards carries the counter the files hold, not the advanced one.
TEST(MenuFailures, AFailedCaptureLeavesNoAdvancedCounterForALaterSave) {
  ApplicationRun run;
  writeFreshFolder(run.dir);
  run.dir.write("compte.dat", kAccountNamesFile);
  Script script(run.terminal);
  script.typeLetterheadAndDossier();
  script.choose(3, 3);
  script.lines({"40", "1", "Loyer", "12", "450", "D", "01/05", "5", "n", "o"});
  script.answer({" "});  // the report of the full disk
  script.choose(2, 5);   // SAUVE EMPRUNT
  console::injectFileFailure(console::FileCall::Write, 1, ENOSPC);
  try {
    run.app.run();
  } catch (const console::KeysExhausted&) {
  }
  EXPECT_EQ(console::injectedFileFailure(console::FileCall::Write), 0);
  console::clearFileFailure();
  EXPECT_EQ(run.terminal.scriptedKeysLeft(), 0u);
  EXPECT_EQ(run.dir.read("cb5.dat"), "");
  EXPECT_EQ(run.dir.read("compteur.dat"), " 1" + std::string(12, ' ') + " 1 \r\n");
  EXPECT_EQ(run.app.state().counter.number, 0);
  // empr1.dat: the reserved value, then the counter the run held before the capture.
  EXPECT_EQ(run.dir.read("empr1.dat"),
            " 0 \r\n 0 \r\nDupont\r\n3 place Bellecour\r\n69002\r\nLyon\r\n");
}

struct SaveCase {
  const char* name;
  int bar;
  int item;
  std::vector<std::string> saveAnswers;
  std::string file;      // the file the save writes
  std::string expected;  // its contents after the second save
};

// A full disk refuses a save ("Disque saturé"); the report's key brings back
// the main screen, and the same save, chosen again once there is room,
// writes the values typed before the first try.
TEST(MenuFailures, ASaveRefusedByAFullDiskSucceedsWhenDoneAgain) {
  const std::string entry = "\"1\",\"Loyer\",\"12\",\"450\",\"D\",\"01/05\"\r\n";
  const std::vector<SaveCase> cases = {
      {"letterhead",
       2,
       2,
       {" "},
       "banq.dat",
       "Boulangerie Martin\r\n12 rue des Lilas\r\n69002\r\nLyon\r\n04 78 00 00 00\r\n"
       "04 78 00 00 01\r\nRCS 123\r\nPain frais\r\n"},
      {"loan dossier", 2, 5, {}, "empr2.dat", "E-42\r\nD-7\r\n01/02/2027\r\n 100000 \r\n 5 \r\n"},
      {"account names", 3, 2, {}, "compte.dat", kAccountNamesFile},
      {"capture",
       3,
       3,
       {"0\r", "1\r", "Loyer\r", "12\r", "450\r", "D\r", "01/05\r", "5\r", "n\r", "o\r", " "},
       "cb5.dat",
       entry},
      {"month table",
       3,
       4,
       {" ", "5\r", " "},
       "tt5.dat",
       " 5 " + std::string(11, ' ') + " 0 " + std::string(11, ' ') + " 450 " + std::string(9, ' ') +
           "-450 \r\n"},
      {"colours", 5, 3, {}, "coul.dat", " 3 \r\n"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    ApplicationRun run;
    writeFreshFolder(run.dir);
    if (c.file != "compte.dat") run.dir.write("compte.dat", kAccountNamesFile);
    run.dir.write("cb5.dat", c.file == "tt5.dat" ? entry : "");
    Script script(run.terminal);
    script.typeLetterheadAndDossier();
    if (c.file == "compte.dat") {
      script.choose(3, 1);
      script.answer({"BNP\r", "Caisse\r", "CCP\r", "\r", "Livret\r", " "});
    }
    script.choose(c.bar, c.item);
    script.answer(c.saveAnswers);
    script.answer({" "});  // the report
    script.choose(c.bar, c.item);
    script.answer(c.saveAnswers);
    const std::string before = run.dir.read(c.file);
    console::injectFileFailure(console::FileCall::Write, 1, ENOSPC);
    try {
      run.app.run();
      ADD_FAILURE() << "the run ended";
    } catch (const console::KeysExhausted&) {
    }
    // The armed failure was spent on the first save.
    EXPECT_EQ(console::injectedFileFailure(console::FileCall::Write), 0);
    console::clearFileFailure();
    EXPECT_EQ(run.terminal.scriptedKeysLeft(), 0u);
    EXPECT_NE(before, c.expected);
    EXPECT_EQ(run.dir.read(c.file), c.expected);
    EXPECT_EQ(fieldsOf(run.app.state().header), joined(kLetterhead));
    EXPECT_EQ(fieldsOf(run.app.state().loan), typedDossier());
  }
}

}  // namespace
