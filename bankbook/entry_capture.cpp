// Entry capture: bank-book entries typed one after the other and appended to
// the month files cb1.dat to cb12.dat.
#include "bankbook/entry_capture.h"

#include <stdexcept>
#include <string>

#include "bankbook/book_entry.h"
#include "bankbook/month_number.h"
#include "bankbook/refused_text.h"
#include "console/line_input.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "datafiles/data_file_names.h"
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

console::RecordFile& appendedMonthFile(console::Console& con, const BookEntry& entry, int month) {
  console::Screen& screen = con.screen;
  screen.moveTo(12, 18);
  screen.write("ENREGISTREMENT");
  screen.newLine();
  console::RecordFile& file =
      con.files.open(1, datafiles::monthFileName(month), console::FileMode::Append);
  writeEntryLine(file, entry);
  return file;
}

}  // namespace

void appendEntry(console::Console& con, const BookEntry& entry, int month) {
  appendedMonthFile(con, entry, month).close();
  WaitBanner(con);
}

void appendEntry(console::Console& con, const BookEntry& entry, int month,
                 console::SaveUnit& unit) {
  unit.closeInto(appendedMonthFile(con, entry, month));
  unit.commit();
  WaitBanner(con);
}

void captureEntries(const UiContext& ui, const AccountNames& accountNames, EntryCounter& counter,
                    BookEntry& currentEntry) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;
  screen.setColours(ui.role(Role::Accent), ui.role(Role::PanelBack));
  DrawBox(screen, 15, 50, 23, 77);  // accounts
  DrawBox(screen, 15, 4, 23, 30);   // legend
  DrawBox(screen, 3, 4, 14, 77);    // input
  DrawBox(screen, 15, 31, 23, 49);  // amount

  readEntryCounter(con, counter, CounterFields::NumberAndRow);
  screen.moveTo(2, 1);
  screen.write(cp437("compteur début : "));
  screen.write(console::formatNumber(counter.number));
  screen.newLine();

  struct Question {
    int row;
    int colour;
    const char* prompt;  // UTF-8
    std::string BookEntry::*field;
  };
  static const Question questions[] = {
      {4, 2, "COMPTE  1.2.3.4.5 :  ", &BookEntry::account},
      {5, 3, "LIBELLE           :  ", &BookEntry::label},
      {6, 4, "Chèque N°         :  ", &BookEntry::cheque},
      {7, 5, "MONTANT           :  ", &BookEntry::amount},
      {8, 9, "CHOIX R ou D      :  ", &BookEntry::kind},
      {9, 11, "DATE              :  ", &BookEntry::date},
  };
  struct AccountLine {
    int row;
    int colour;
    const char* label;  // UTF-8
  };
  static const AccountLine accountLines[] = {
      {16, 2, " N° Compte 1: "}, {17, 3, " N° Compte 2: "}, {18, 5, " N° Compte 3: "},
      {19, 6, " N° Compte 4: "}, {20, 7, " N° Compte 5: "},
  };

  while (true) {
    adjustEntryCounter(con, counter);
    currentEntry = {};

    for (std::size_t k = 0; k < 5; ++k) {
      screen.moveTo(accountLines[k].row, 52);
      screen.setColours(accountLines[k].colour);
      screen.write(cp437(accountLines[k].label));
      screen.write(accountNames.names[k]);
    }
    screen.moveTo(16, 6);
    screen.setColours(4);
    screen.write(cp437(" Ventilation dépense: D"));
    screen.moveTo(17, 6);
    screen.setColours(9);
    screen.write(cp437(" Ventilation recette: R"));

    int month = 0;
    while (true) {
      nextEntry(counter);
      currentEntry = {};
      screen.setColours(15);
      DrawBox(screen, 3, 24, 12, 40);
      screen.moveTo(2, 50);
      screen.write("compteur en cours");
      screen.write(console::formatNumber(counter.number));
      screen.newLine();

      for (const Question& q : questions) {
        screen.setColours(q.colour);
        currentEntry.*q.field =
            askStorableText(con, fieldPlace(q.row), TextStore::QuotedField, {refusedTextMessage()},
                            cp437(q.prompt), console::QuestionMark::Hidden);
      }
      month = askEntryMonth(con);
      con.speaker.beep();
      con.speaker.beep();

      screen.setColours(4);
      DrawBox(screen, 5, 40, 9, 77);
      screen.moveTo(7, 42);
      screen.setColours(10);
      if (askYesNo(con, "Autre Saisie O/N :  ", console::QuestionMark::Hidden) != YesNo::Yes) break;
      appendEntry(con, currentEntry, month);
    }

    screen.setColours(11);
    double account = console::numericValue(currentEntry.account);
    if (account == 1 || account == 2 || account == 3 || account == 4 || account == 5) {
      screen.moveTo(15 + static_cast<int>(account), 33);
      screen.write(currentEntry.amount);
    }

    screen.setColours(4);
    DrawBox(screen, 5, 40, 9, 77);
    screen.moveTo(7, 42);
    screen.setColours(14);
    // Rejecting the last entry drops it and starts again from the counter.
    if (askYesNo(con, "DERNIERE SAISIE CORRECTE O/N :", console::QuestionMark::Shown) == YesNo::No)
      continue;

    screen.moveTo(20, 6);
    screen.write("Compteur sortie");
    screen.write(console::formatNumber(counter.number));
    screen.newLine();
    screen.moveTo(22, 6);
    screen.setColours(15);
    screen.write("SAUVE LES DONNEES !!!!!");
    // The counter and the entry it counts are saved together.
    console::SaveUnit save(con.files);
    writeEntryCounter(con, counter, save);
    appendEntry(con, currentEntry, month, save);
    return;
  }
}

}  // namespace tresovia
