// Entry capture: bank-book entries typed one after the other and appended to
// the month files cb1.dat to cb12.dat.
#include "bankbook/entry_capture.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bankbook/refused_text.h"
#include "book/book_entry.h"
#include "book/month_file.h"
#include "book/month_number.h"
#include "console/line_input.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "ui/ask_until_accepted.h"
#include "ui/widgets.h"
#include "ui/yes_no_question.h"

namespace tresovia {

using console::cp437;

namespace {

// The question rows of the input box run from column 6 to the box's inside edge.
constexpr int kFieldColumn = 6;
constexpr int kFieldWidth = 76 - kFieldColumn + 1;
// The free row at the foot of the input box, where a refused answer is explained.
constexpr int kComplaintRow = 13;

std::string refusedMonthMessage() {
  return cp437("Le mois doit être un nombre entier de 1 à 12 : recommencez");
}

// Where the fields and the month are asked, and a refusal told: only a text
// its month file gives back whole, and only a month that has a file, is kept.
constexpr QuestionPlace fieldPlace(int row) {
  return {.fixed = true,
          .row = row,
          .column = kFieldColumn,
          .width = kFieldWidth,
          .messageRow = kComplaintRow};
}

std::string refusedAccountMessage() {
  return cp437("Le compte doit être un chiffre de 1 à 5 : recommencez");
}

// An account answer names one of the five accounts: one digit from 1 to 5,
// blanks around it allowed; it is kept as typed. Any other answer, an empty
// one included, would file the entry under no account.
std::optional<std::string> namedAccount(std::string typed) {
  const std::size_t first = typed.find_first_not_of(' ');
  const std::size_t last = typed.find_last_not_of(' ');
  if (first == std::string::npos || first != last) return std::nullopt;
  if (typed[first] < '1' || typed[first] > '5') return std::nullopt;
  return typed;
}

// The account question at (4, 6), asked again at the same place until the
// answer names one of the five accounts.
std::string askEntryAccount(console::Console& con, std::string_view prompt) {
  return askUntilAccepted(
      con, fieldPlace(4), {refusedAccountMessage()},
      [&] { return console::inputText(con, prompt, console::QuestionMark::Hidden); }, namedAccount);
}

// The month question at (10, 6), asked again at the same place until the
// answer names a month.
int askEntryMonth(console::Console& con) {
  return askUntilAccepted(
      con, fieldPlace(10), {refusedMonthMessage()},
      [&] {
        return console::inputNumber(con, "MOIS en chiffres  : ", console::QuestionMark::Hidden);
      },
      wholeMonth);
}

}  // namespace

namespace {

console::RecordFile& shownAppendedMonthFile(console::Console& con, const BookEntry& entry,
                                            int month) {
  console::Screen& screen = con.screen;
  screen.moveTo(12, 18);
  screen.write("ENREGISTREMENT");
  screen.newLine();
  return appendedMonthFile(con.files, month, entry);
}

// The correction dialogue: a tune, a number typed at (1, 30) in foreground 15
// replaces counter.number, shown at (2, 1) in 14. counter.row is left alone.
void adjustEntryCounter(console::Console& con, EntryCounter& counter) {
  console::Screen& screen = con.screen;
  con.speaker.play("mfo4l25efgefdc");
  screen.moveTo(1, 30);
  screen.setColours(15);
  counter.number =
      console::inputNumber(con, "Ajustement compteur fichier  ", console::QuestionMark::Hidden);
  screen.moveTo(2, 1);
  screen.setColours(14);
  screen.write(cp437("compteur début : "));
  screen.write(console::formatNumber(counter.number));
  screen.newLine();
}

}  // namespace

void appendEntry(console::Console& con, const BookEntry& entry, int month) {
  shownAppendedMonthFile(con, entry, month).close();
  WaitBanner(con);
}

void appendEntry(console::Console& con, const BookEntry& entry, int month,
                 console::SaveUnit& unit) {
  unit.closeInto(shownAppendedMonthFile(con, entry, month));
  unit.commit();
  WaitBanner(con);
}

namespace {

// The questions of one entry, each at (row, 6) in its colour, in the order asked.
struct EntryQuestion {
  int row;
  int colour;
  const char* prompt;  // UTF-8
  std::string BookEntry::*field;
};
constexpr EntryQuestion kEntryQuestions[] = {
    {4, 2, "COMPTE  1.2.3.4.5 :  ", &BookEntry::account},
    {5, 3, "LIBELLE           :  ", &BookEntry::label},
    {6, 4, "Chèque N°         :  ", &BookEntry::cheque},
    {7, 5, "MONTANT           :  ", &BookEntry::amount},
    {8, 9, "CHOIX R ou D      :  ", &BookEntry::kind},
    {9, 11, "DATE              :  ", &BookEntry::date},
};

// The lines of the accounts box, one a name, at (row, 52) in their colours.
struct AccountLine {
  int row;
  int colour;
  const char* label;  // UTF-8
};
constexpr AccountLine kAccountLines[] = {
    {16, 2, " N° Compte 1: "}, {17, 3, " N° Compte 2: "}, {18, 5, " N° Compte 3: "},
    {19, 6, " N° Compte 4: "}, {20, 7, " N° Compte 5: "},
};

// One entry as typed, and the month whose file it goes to (1 to 12).
struct AskedEntry {
  BookEntry entry;
  int month = 0;
};

void drawCaptureBoxes(const UiContext& ui) {
  console::Screen& screen = ui.con.screen;
  screen.setColours(ui.role(Role::Accent), ui.role(Role::PanelBack));
  DrawBox(screen, 15, 50, 23, 77);  // accounts
  DrawBox(screen, 15, 4, 23, 30);   // legend
  DrawBox(screen, 3, 4, 14, 77);    // input
  DrawBox(screen, 15, 31, 23, 49);  // amount
}

// Writes `label` and the number `value` at (row, column), then breaks the line.
void writeCounterAt(console::Screen& screen, int row, int column, const std::string& label,
                    double value) {
  screen.moveTo(row, column);
  screen.write(label);
  screen.write(console::formatNumber(value));
  screen.newLine();
}

void drawAccountsAndLegend(console::Screen& screen, const AccountNames& accountNames) {
  for (std::size_t k = 0; k < 5; ++k) {
    screen.moveTo(kAccountLines[k].row, 52);
    screen.setColours(kAccountLines[k].colour);
    screen.write(cp437(kAccountLines[k].label));
    screen.write(accountNames.names[k]);
  }
  screen.moveTo(16, 6);
  screen.setColours(4);
  screen.write(cp437(" Ventilation dépense: D"));
  screen.moveTo(17, 6);
  screen.setColours(9);
  screen.write(cp437(" Ventilation recette: R"));
}

// The next entry: the counter goes up by one and is shown, then its six
// fields and its month are asked.
AskedEntry askEntry(console::Console& con, EntryCounter& counter) {
  console::Screen& screen = con.screen;
  countEntries(counter);
  screen.setColours(15);
  DrawBox(screen, 3, 24, 12, 40);
  writeCounterAt(screen, 2, 50, "compteur en cours", counter.number);
  AskedEntry asked;
  for (const EntryQuestion& q : kEntryQuestions) {
    screen.setColours(q.colour);
    asked.entry.*q.field = q.field == &BookEntry::account
                               ? askEntryAccount(con, cp437(q.prompt))
                               : askStorableText(con, fieldPlace(q.row), TextStore::QuotedField,
                                                 {refusedTextMessage()}, cp437(q.prompt),
                                                 console::QuestionMark::Hidden);
  }
  asked.month = askEntryMonth(con);
  con.speaker.beep();
  con.speaker.beep();
  return asked;
}

// An O/N question in the confirmation box at (7, 42), in `colour`.
YesNo askInConfirmationBox(console::Console& con, int colour, std::string_view prompt,
                           console::QuestionMark questionMark) {
  console::Screen& screen = con.screen;
  screen.setColours(4);
  DrawBox(screen, 5, 40, 9, 77);
  screen.moveTo(7, 42);
  screen.setColours(colour);
  return askYesNo(con, prompt, questionMark);
}

// The amount of `entry` in the amount box, on the row of its account when
// it names one of the five.
void showAmountByAccount(console::Screen& screen, const BookEntry& entry) {
  screen.setColours(11);
  const double account = console::numericValue(entry.account);
  if (account == 1 || account == 2 || account == 3 || account == 4 || account == 5) {
    screen.moveTo(15 + static_cast<int>(account), 33);
    screen.write(entry.amount);
  }
}

// The counter and the last entry, saved together: after a failure or a
// kill both are as they were or both saved.
void saveLastEntry(console::Console& con, const EntryCounter& counter, const AskedEntry& last) {
  console::Screen& screen = con.screen;
  writeCounterAt(screen, 20, 6, "Compteur sortie", counter.number);
  screen.moveTo(22, 6);
  screen.setColours(15);
  screen.write("SAUVE LES DONNEES !!!!!");
  console::SaveUnit save(con.files);
  writeEntryCounter(con.files, counter, save);
  appendEntry(con, last.entry, last.month, save);
}

// Entries one after the other until the user asks for no other: each but
// the last is appended at once; the last, returned, waits for the final
// check. `currentEntry` follows the entry being typed.
AskedEntry askEntriesUntilTheLast(console::Console& con, EntryCounter& counter,
                                  BookEntry& currentEntry) {
  while (true) {
    currentEntry = {};
    const AskedEntry asked = askEntry(con, counter);
    currentEntry = asked.entry;
    if (askInConfirmationBox(con, 10, "Autre Saisie O/N :  ", console::QuestionMark::Hidden) !=
        YesNo::Yes)
      return asked;
    appendEntry(con, asked.entry, asked.month);
  }
}

}  // namespace

void captureEntries(const UiContext& ui, const AccountNames& accountNames, EntryCounter& counter,
                    BookEntry& currentEntry) {
  console::Console& con = ui.con;
  drawCaptureBoxes(ui);
  counter = readEntryCounter(con.files, CounterFields::NumberAndRow);
  writeCounterAt(con.screen, 2, 1, cp437("compteur début : "), counter.number);
  AskedEntry last;
  // Rejecting the last entry drops it and starts again from the counter.
  do {
    adjustEntryCounter(con, counter);
    currentEntry = {};
    drawAccountsAndLegend(con.screen, accountNames);
    last = askEntriesUntilTheLast(con, counter, currentEntry);
    showAmountByAccount(con.screen, last.entry);
  } while (askInConfirmationBox(con, 14, "DERNIERE SAISIE CORRECTE O/N :",
                                console::QuestionMark::Shown) == YesNo::No);
  saveLastEntry(con, counter, last);
}

}  // namespace tresovia
