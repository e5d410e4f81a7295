// What tresovia_import tells of a run: the rows of the movements left out or
// planned, each statement's counts, the whole with its month files and the
// counter before and after.
#include "bookimport/import_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bookimport/import_fixture.h"

namespace {

using import_testing::ImportTest;

using ImportReport = ImportTest;

// Two movements of January, one of December, one of March already in the
// books and one of 2026; the year 2027 named.
const char* const kStatement =
    "Date;Libellé;Montant\n"
    "05/01/2027;CB CARREFOUR;-45,20\n"
    "06/01/2027;VIR SALAIRE;1800\n"
    "05/03/2027;CB CAFE;-4,50\n"
    "31/12/2026;CB VEILLE;-10\n"
    "24/12/2027;CB NOEL;-99,90\n";
const char* const kPresentInMarch = "\"1\",\"CB CAFE\",\"\",\"4.50\",\"D\",\"05/03/2027\"\r\n";

// A row of the report, its columns written out: the line right-aligned in
// 7, the date, the amount right-aligned in 11, D or R, the label in 30.
std::string row(const std::string& line, const std::string& date, const std::string& amount,
                char kind, const std::string& label, const std::string& outcome) {
  std::size_t characters = 0;  // of the UTF-8 label: its bytes but the continuation ones
  // A continuation byte has the bits 10 at its top, so masked with 0xC0 it gives 0x80 and is not
  // counted: "École" is 6 bytes but 5 characters, and gets 25 spaces of padding.
  for (char c : label) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  // These subtractions are unsigned: a line over 7 digits, an amount over 11 or a label over 30
  // characters would wrap to a huge count and make std::string throw. A longer label has to be cut
  // before it is passed.
  return std::string(7 - line.size(), ' ') + line + "  " + date + "  " +
         std::string(11 - amount.size(), ' ') + amount + "  " + kind + "    " + label +
         std::string(30 - characters, ' ') + "  " + outcome + "\n";
}

// A real run writes a row for the movement of another year, while the one already present appears
// in the counts alone. 3 added, 1 present and 1 outside the year make the 5 movements, and the
// counter rises by the 3 added, from 57 to 60.
TEST_F(ImportReport, ARunTellsTheLeftOutRowsTheCountsAndTheWhole) {
  folder.write("cb3.dat", kPresentInMarch);
  const std::string path = statement("r.csv", kStatement);
  // The statement mixes 2026 and 2027, which is refused unless --annee names the year to take.
  auto run = import({"--compte", "1", "--annee", "2027", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            path + ", " +
                row("5", "31/12/2026", "10.00", 'D', "CB VEILLE", "hors de l'ann\u00e9e 2027") +
                path +
                " : 5 mouvements, 3 ajout\u00e9s, 1 d\u00e9j\u00e0 pr\u00e9sent, 1 hors "
                "de l'ann\u00e9e 2027\n"
                "3 \u00e9critures ajout\u00e9es au compte 1 (cb1.dat, cb12.dat) ; "
                "compteur 57 -> 60.\n");
}

// The books and the statement of the real run, now with --essai: the five movements each get a
// row, in the statement's order, with what would become of them. The counts and the counter are
// those of the real run, said in the conditional.
TEST_F(ImportReport, ADryRunTellsEveryMovementAndWhatWouldBeDone) {
  folder.write("cb3.dat", kPresentInMarch);
  const std::string path = statement("r.csv", kStatement);
  auto run = import({"--compte", "1", "--annee", "2027", "--essai", path});
  ASSERT_EQ(run.status, 0) << run.err;
  // The outcome goes on with the month file and the closing bracket, as in "à ajouter (cb12.dat)".
  const std::string toAdd = "\u00e0 ajouter (";
  EXPECT_EQ(run.out,
            "Essai : rien n'est chang\u00e9. Compte 1, ann\u00e9e 2027.\n"
            "\n" +
                path +
                " (CSV, UTF-8) :\n"
                "  Ligne  Date        Montant      D/R  Libell\u00e9                         "
                "Suite\n" +
                row("2", "05/01/2027", "45.20", 'D', "CB CARREFOUR", toAdd + "cb1.dat)") +
                row("3", "06/01/2027", "1800.00", 'R', "VIR SALAIRE", toAdd + "cb1.dat)") +
                row("4", "05/03/2027", "4.50", 'D', "CB CAFE", "d\u00e9j\u00e0 pr\u00e9sent") +
                row("5", "31/12/2026", "10.00", 'D', "CB VEILLE", "hors de l'ann\u00e9e 2027") +
                row("6", "24/12/2027", "99.90", 'D', "CB NOEL", toAdd + "cb12.dat)") + "  " + path +
                " : 5 mouvements, 3 \u00e0 ajouter, 1 d\u00e9j\u00e0 pr\u00e9sent, 1 hors de "
                "l'ann\u00e9e 2027\n"
                "\n"
                "Essai : 3 \u00e9critures seraient ajout\u00e9es au compte 1 (cb1.dat, cb12.dat, "
                "compteur 57 -> 60) ; rien n'est chang\u00e9.\n");
  // January and December would have received the entries and are still empty. March is not
  // compared with "", as it was given its entry above.
  EXPECT_EQ(month(1), "");
  EXPECT_EQ(month(12), "");
}

// One movement: the singular forms.
TEST_F(ImportReport, OneMovementIsSaidInTheSingular) {
  // No --annee is needed, since one movement has one year. Zero takes the singular as well, "0
  // déjà présent", as French has it.
  const std::string path = statement("r.csv", "Date;Libell\u00e9;Montant\n24/12/2027;CB NOEL;-9\n");
  auto run = import({"--compte", "2", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            path +
                " : 1 mouvement, 1 ajout\u00e9, 0 d\u00e9j\u00e0 pr\u00e9sent\n"
                "1 \u00e9criture ajout\u00e9e au compte 2 (cb12.dat) ; compteur 57 -> 58.\n");
}

// A movement of `date`, `cents` and `label` (UTF-8) on line `line`.
bookimport::Movement movementOf(int line, bookimport::CalendarDate date, std::int64_t cents,
                                const std::string& label, const std::string& account = "") {
  // Leaves the cheque unset. `account` is the number the statement gives for the account of the
  // movement, empty when it names none; the account of the books is passed to plannedEntry apart.
  bookimport::Movement movement;
  movement.line = line;
  movement.date = date;
  movement.cents = cents;
  movement.label = label;
  movement.account = account;
  return movement;
}

// A dry run over a QIF in Windows-1252 that adds an entry to each month,
// all twelve closed: every outcome of a row, every note of a count, and
// each month by its name.
TEST(ImportReportLines, EachOutcomeNoteAndMonthOfADryRun) {
  // The report is driven by hand, with no books and no statement read: startStatement, then one
  // call of movement a row with the decision the test picks, then endStatement for the counts and
  // finish for the whole. Outcomes that would need several statements and books meet in one report
  // this way.
  bookimport::ImportRequest request;
  request.account = 1;
  request.dryRun = true;
  std::ostringstream out;
  // After the request come the year of the run, the counter before it and the months already
  // closed, one bit a month with January the lowest: 0xFFF sets the twelve.
  bookimport::ImportReport report(out, request, 2027, 57, 0xFFFu);
  report.startStatement("r.qif", bookimport::StatementFormat::Qif,
                        bookimport::TextEncoding::Windows1252);
  std::string rows;
  std::string months;
  for (int m = 1; m <= 12; ++m) {
    const std::string file = "cb" + std::to_string(m) + ".dat";
    // Labels of accented letters, the first at the label's start, the second
    // cut to the row's 30 characters.
    const std::string label = m == 1   ? "\u00c9cole"
                              : m == 2 ? "Caf\u00e9 Caf\u00e9 Caf\u00e9 Caf\u00e9 Caf\u00e9 "
                                         "Caf\u00e9 Caf\u00e9 Caf\u00e9"
                                       : "LOYER";
    const auto movement = movementOf(m + 1, {2027, m, 15}, -100 * m, label);
    report.movement(movement, bookimport::plannedEntry(movement, 1), bookimport::Decision::Added);
    char date[16];
    std::snprintf(date, sizeof date, "15/%02d/2027", m);
    // February's label has 39 characters. Its first 30 are "Café " six times, the last space
    // included, which makes 36 bytes, so a cut counted in bytes would show less. Shortening the
    // row this way is not a "libellé coupé": that note starts past 255 characters.
    const std::string shown =
        m == 2 ? "Caf\u00e9 Caf\u00e9 Caf\u00e9 Caf\u00e9 Caf\u00e9 Caf\u00e9 " : label;
    rows += row(std::to_string(m + 1), date, std::to_string(m) + ".00", 'D', shown,
                "\u00e0 ajouter (" + file + ")");
    // The ", " after the last file is wanted too: in the closing sentence the counter follows the
    // files inside the same brackets.
    months += file + ", ";
  }
  // 256 characters are one more than the 255 kept, so the row and the counts both tell of a cut
  // label, though the row shows 30 characters of it. The note is made for a movement already
  // present as well.
  const auto cut = movementOf(14, {2027, 1, 20}, 500, std::string(256, 'x'));
  report.movement(cut, bookimport::plannedEntry(cut, 1), bookimport::Decision::Present);
  // Three replacements: the control character becomes "?" and each of the two quotation marks an
  // apostrophe, as quotation marks enclose the fields of a month file.
  const auto replaced = movementOf(15, {2027, 1, 21}, -250, "Prix en \x01 \"net\"");
  report.movement(replaced, bookimport::plannedEntry(replaced, 1), bookimport::Decision::Present);
  // The row gives the statement's own number, 4970, to tell which account was left aside.
  const auto aside = movementOf(16, {2027, 1, 22}, -1, "FRAIS", "4970");
  report.movement(aside, bookimport::plannedEntry(aside, 1), bookimport::Decision::LeftAside);
  // Its year is not the run's 2027, hence the outcome; it still counts among the movements of the
  // statement.
  const auto earlier = movementOf(17, {2026, 12, 31}, 1000, "VEILLE");
  report.movement(earlier, bookimport::plannedEntry(earlier, 1), bookimport::Decision::OtherYear);
  // Brings the line under the counts that says the dates were read day first and names --dates mja
  // for the other order.
  bookimport::StatementNotes notes;
  notes.datesAmbiguous = true;
  // One group: the account's number in the statement, its count of movements, the account of the
  // books. A single group without a number gets no line of its own. The 16 are 12 to add, 2
  // present, 1 of another year and 1 left aside.
  report.endStatement({{"", 16, 1}}, notes);
  // The counter announced rises by the entries to add alone: 57 + 12 = 69.
  report.finish();
  EXPECT_EQ(
      out.str(),
      "Essai : rien n'est chang\u00e9. Compte 1, ann\u00e9e 2027.\n"
      "\n"
      "r.qif (QIF, Windows-1252) :\n"
      "  Ligne  Date        Montant      D/R  Libell\u00e9                         Suite\n" +
          rows +
          row("14", "20/01/2027", "5.00", 'R', std::string(30, 'x'),
              "d\u00e9j\u00e0 pr\u00e9sent, libell\u00e9 coup\u00e9") +
          row("15", "21/01/2027", "2.50", 'D', "Prix en ? 'net'",
              "d\u00e9j\u00e0 pr\u00e9sent, 3 caract\u00e8res remplac\u00e9s") +
          row("16", "22/01/2027", "0.01", 'D', "FRAIS",
              "laiss\u00e9 (compte du relev\u00e9 4970)") +
          row("17", "31/12/2026", "10.00", 'R', "VEILLE", "hors de l'ann\u00e9e 2027") +
          "  r.qif : 16 mouvements, 12 \u00e0 ajouter, 2 d\u00e9j\u00e0 pr\u00e9sents, 1 hors de "
          "l'ann\u00e9e 2027, 1 laiss\u00e9 de c\u00f4t\u00e9, 1 libell\u00e9 coup\u00e9 \u00e0 "
          "255 caract\u00e8res, 3 caract\u00e8res remplac\u00e9s (? sans \u00e9quivalent, ' pour "
          "un guillemet)\n"
          "    dates lues jour d'abord (JJ/MM/AA) : rien dans le relev\u00e9 ne dit leur ordre ; "
          "--dates mja pour les lire mois d'abord\n"
          "\n"
          "Essai : 12 \u00e9critures seraient ajout\u00e9es au compte 1 (" +
          months +
          "compteur 57 -> 69) ; rien n'est chang\u00e9.\n"
          "Mois d\u00e9j\u00e0 cl\u00f4tur\u00e9s qui recevraient des \u00e9critures : janvier "
          "(cb1.dat), f\u00e9vrier (cb2.dat), mars (cb3.dat), avril (cb4.dat), mai (cb5.dat), "
          "juin (cb6.dat), juillet (cb7.dat), ao\u00fbt (cb8.dat), septembre (cb9.dat), octobre "
          "(cb10.dat), novembre (cb11.dat), d\u00e9cembre (cb12.dat) ; montrez leur TABLEAU "
          "MENSUEL puis refaites leur CLOTURE MOIS, et la CLOTURE GENERALE si elle est "
          "faite.\n");
}

// A run that adds nothing says so, after the counts of its statement; two
// closed months that receive entries are said in the plural.
TEST(ImportReportLines, ARunThatAddsNothingAndOneThatReopensTwoMonths) {
  // dryRun is not set, so these reports have no heading, and a movement that is added or already
  // present gets no row.
  bookimport::ImportRequest request;
  request.account = 2;
  {
    std::ostringstream out;
    // The twelve months are closed, yet none is named in the text expected, because none receives
    // an entry.
    bookimport::ImportReport report(out, request, 2027, 57, 0xFFFu);
    report.startStatement("r.ofx", bookimport::StatementFormat::Ofx,
                          bookimport::TextEncoding::Utf8);
    const auto present = movementOf(2, {2027, 3, 1}, -500, "EDF");
    report.movement(present, bookimport::plannedEntry(present, 2), bookimport::Decision::Present);
    report.endStatement({{"", 1, 2}}, {});
    report.finish();
    EXPECT_EQ(out.str(),
              "r.ofx : 1 mouvement, 0 ajout\u00e9, 1 d\u00e9j\u00e0 pr\u00e9sent\n"
              "Aucune \u00e9criture ajout\u00e9e : rien n'est chang\u00e9.\n");
  }
  {
    std::ostringstream out;
    // 0b1010 holds the bits of February and April. January receives an entry too but is open, so
    // it stands among the files and not among the closed months.
    bookimport::ImportReport report(out, request, 2027, 57, 0b1010u);
    report.startStatement("r.ofx", bookimport::StatementFormat::Ofx,
                          bookimport::TextEncoding::Utf8);
    // Three entries for three months: the files are listed as cb1, cb2, cb4, and the counter goes
    // to 57 + 3 = 60.
    for (int m : {1, 2, 4}) {
      const auto added = movementOf(m, {2027, m, 1}, -500, "EDF");
      report.movement(added, bookimport::plannedEntry(added, 2), bookimport::Decision::Added);
    }
    report.endStatement({{"", 3, 2}}, {});
    report.finish();
    EXPECT_EQ(out.str(),
              "r.ofx : 3 mouvements, 3 ajout\u00e9s, 0 d\u00e9j\u00e0 pr\u00e9sent\n"
              "3 \u00e9critures ajout\u00e9es au compte 2 (cb1.dat, cb2.dat, cb4.dat) ; "
              "compteur 57 -> 60.\n"
              "Mois d\u00e9j\u00e0 cl\u00f4tur\u00e9s qui re\u00e7oivent des \u00e9critures : "
              "f\u00e9vrier (cb2.dat), avril (cb4.dat) ; montrez leur TABLEAU MENSUEL puis "
              "refaites leur CLOTURE MOIS, et la CLOTURE GENERALE si elle est faite.\n");
  }
}

// A dry run that would add nothing names the account the entries would have
// gone to: the plain --compte N, or else the first chosen by its number.
TEST(ImportReportLines, ADryRunThatWouldAddNothingNamesTheAccountNamed) {
  // `account` is the plain --compte N, 0 when none was given; `chosen` holds the N=NUMERO choices
  // in their order.
  struct Case {
    int account;
    std::vector<bookimport::AccountChoice> chosen;
    const char* first;  // the dry run's first line
    const char* last;
  };
  // The first line lists the accounts named, a plain one before the choices. The last line gives
  // one: 2 when it stands alone, 3 as the first of two choices, 1 when a plain account stands
  // beside a choice.
  const Case cases[] = {
      {2,
       {},
       "Essai : rien n'est chang\u00e9. Compte 2, ann\u00e9e 2027.\n",
       "Essai : 0 \u00e9criture serait ajout\u00e9e au compte 2 ; rien n'est chang\u00e9.\n"},
      {0,
       {{"4970", 3}, {"111", 4}},
       "Essai : rien n'est chang\u00e9. Compte 3 pour 4970, compte 4 pour 111, ann\u00e9e 2027.\n",
       "Essai : 0 \u00e9criture serait ajout\u00e9e au compte 3 ; rien n'est chang\u00e9.\n"},
      {1,
       {{"4970", 3}},
       "Essai : rien n'est chang\u00e9. Compte 1, compte 3 pour 4970, ann\u00e9e 2027.\n",
       "Essai : 0 \u00e9criture serait ajout\u00e9e au compte 1 ; rien n'est chang\u00e9.\n"},
  };
  for (const Case& c : cases) {
    bookimport::ImportRequest request;
    request.account = c.account;
    request.accountsByNumber = c.chosen;
    request.dryRun = true;
    std::ostringstream out;
    bookimport::ImportReport report(out, request, 2027, 57, 0);
    // For OFX the heading gives the format alone, "(OFX)", where the QIF one adds the encoding.
    report.startStatement("r.ofx", bookimport::StatementFormat::Ofx,
                          bookimport::TextEncoding::Utf8);
    const auto present = movementOf(2, {2027, 3, 1}, -500, "EDF");
    // The entry is planned for account 1 in each case, so a closing line that took its account
    // from the entry and not from the request would fail the first two.
    report.movement(present, bookimport::plannedEntry(present, 1), bookimport::Decision::Present);
    report.endStatement({{"", 1, 1}}, {});
    report.finish();
    EXPECT_EQ(out.str(),
              std::string(c.first) +
                  "\n"
                  "r.ofx (OFX) :\n"
                  "  Ligne  Date        Montant      D/R  Libell\u00e9                   "
                  "      Suite\n" +
                  row("2", "01/03/2027", "5.00", 'D', "EDF", "d\u00e9j\u00e0 pr\u00e9sent") +
                  "  r.ofx : 1 mouvement, 0 \u00e0 ajouter, 1 d\u00e9j\u00e0 "
                  "pr\u00e9sent\n"
                  "\n" +
                  c.last);
  }
}

}  // namespace

namespace {

// Counts in the plural for the labels cut, and each statement account named
// by its number cut to 40 characters, "..." after the cut, in both places.
TEST(ImportReportLines, LabelsCutAndAccountsLeftAsideAreSaidWhole) {
  bookimport::ImportRequest request;
  request.account = 1;
  std::ostringstream out;
  bookimport::ImportReport report(out, request, 2027, 57, 0);
  report.startStatement("r.ofx", bookimport::StatementFormat::Ofx, bookimport::TextEncoding::Utf8);
  for (int line : {2, 3}) {
    // One character past the 255, on two movements, to put the count of cut labels in the plural.
    // Their number, 4970, is the one imported into account 1.
    const auto cut = movementOf(line, {2027, 3, line}, 500, std::string(256, 'x'), "4970");
    report.movement(cut, bookimport::plannedEntry(cut, 1), bookimport::Decision::Present);
  }
  const std::string longNumber = "12345678901234567890123456789012345678901";  // 41 digits
  for (int line : {4, 5}) {
    const auto aside = movementOf(line, {2027, 3, line}, -1, "FRAIS", longNumber);
    // Without a dry run a movement left aside gets no row: it is told in the counts and in the
    // line of its account.
    report.movement(aside, bookimport::plannedEntry(aside, 1), bookimport::Decision::LeftAside);
  }
  // The groups are told in the order given here. A book account of 0 means none was chosen, so the
  // line says the movements were left aside and which option would import them; the 1 gives "->
  // compte 1 du livre". With two groups, the one that is imported gets its line as well.
  report.endStatement({{longNumber, 2, 0}, {"4970", 2, 1}}, {});
  report.finish();
  // The first 40 of the 41 digits, then the dots.
  const std::string shownNumber = "1234567890123456789012345678901234567890...";
  EXPECT_EQ(out.str(),
            "r.ofx : 4 mouvements, 0 ajout\u00e9, 2 d\u00e9j\u00e0 pr\u00e9sents, 2 laiss\u00e9s "
            "de c\u00f4t\u00e9, 2 libell\u00e9s coup\u00e9s \u00e0 255 caract\u00e8res\n"
            "  compte du relev\u00e9 " +
                shownNumber +
                " : 2 mouvements laiss\u00e9s de c\u00f4t\u00e9 (--compte N=" + shownNumber +
                " pour les importer)\n"
                "  compte du relev\u00e9 4970 : 2 mouvements -> compte 1 du livre\n"
                "Aucune \u00e9criture ajout\u00e9e : rien n'est chang\u00e9.\n");
}

}  // namespace
