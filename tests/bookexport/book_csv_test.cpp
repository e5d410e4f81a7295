// The bank book read from its month files and written as comma-separated
// text: the entries as typed with their signed amounts, and the totals.
#include "bookexport/book_csv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "bookexport/book_months.h"
#include "console/storage/durable_file.h"
#include "console/text/run_time_error.h"
#include "tests/support/test_support.h"

namespace {

using bookexport::LineEnd;

class BookCsv : public ::testing::Test {
 protected:
  // The twelve month files and nothing else: no other data file is read.
  BookCsv() {
    for (int m = 1; m <= 12; ++m) dir.write("cb" + std::to_string(m) + ".dat", "");
  }
  // Entries in three months, their texts in code page 437 as the program
  // keeps them: accents, a quoted comma, fields that an older file left
  // unquoted (one holding double quotes), blanks kept inside quotes, both
  // kinds in either case, and a DOS end-of-file mark with a line after it.
  void writeSampleBook() {
    dir.write("cb1.dat",
              "\"1\",\"Loyer, bureau\",\"123\",\"500\",\"D\",\"01/01\"\r\n"
              "\"2\",\"Caf\x82 \x85 Paris\",\"\",\"1 250.50\",\"r\",\"05/01\"\r\n");
    dir.write("cb3.dat", "\"3\",Vin \"Ch\x83teau\",,\"12.345\",\" d \",x\r\n");
    dir.write("cb12.dat",
              "\"4\",\"Re\x87u\",\"\",\"0\",\"R\",\"\"\r\n\x1a"
              "\"5\",\"cach\x82\",\"\",\"9\",\"r\",\"\"\r\n");
  }
  // The entries or the totals of the folder, in the plain form with `end`.
  std::string entries(LineEnd end) const { return textOf(bookexport::writeEntriesCsv, end); }
  std::string totals(LineEnd end) const { return textOf(bookexport::writeTotalsCsv, end); }
  std::string textOf(void (*write)(const std::filesystem::path&, const bookexport::BookCsvForm&,
                                   bookexport::TextOutput&),
                     LineEnd end) const {
    bookexport::BookCsvForm form = bookexport::plainCsvForm();
    form.csv.end = end;
    bookexport::StringOutput out;
    write(dir.path(), form, out);
    return out.text;
  }

  testing_support::TempDir dir;
};

TEST_F(BookCsv, EntriesComeMonthByMonthAsTypedWithTheirSignedAmounts) {
  writeSampleBook();
  EXPECT_EQ(entries(LineEnd::CrLf),
            "Mois,Compte,Libellé,Chèque N°,Montant,Dép/Rec,Date,Montant signé\r\n"
            "1,1,\"Loyer, bureau\",123,500,D,01/01,-500\r\n"
            "1,2,Café à Paris,,1 250.50,r,05/01,1250.5\r\n"
            "3,3,\"Vin \"\"Château\"\"\",,12.345,\" d \",x,-12.35\r\n"
            "12,4,Reçu,,0,R,,0\r\n");
  EXPECT_EQ(entries(LineEnd::Lf),
            "Mois,Compte,Libellé,Chèque N°,Montant,Dép/Rec,Date,Montant signé\n"
            "1,1,\"Loyer, bureau\",123,500,D,01/01,-500\n"
            "1,2,Café à Paris,,1 250.50,r,05/01,1250.5\n"
            "3,3,\"Vin \"\"Château\"\"\",,12.345,\" d \",x,-12.35\n"
            "12,4,Reçu,,0,R,,0\n");
}

TEST_F(BookCsv, TheFrenchFormHasSemicolonsDecimalCommasAndTheByteOrderMark) {
  writeSampleBook();
  bookexport::StringOutput entries;
  bookexport::writeEntriesCsv(dir.path(), bookexport::frenchCsvForm(), entries);
  EXPECT_EQ(entries.text,
            "\xef\xbb\xbfMois;Compte;Libellé;Chèque N°;Montant;Dép/Rec;Date;Montant signé\r\n"
            "1;1;Loyer, bureau;123;500;D;01/01;-500\r\n"
            "1;2;Café à Paris;;1250,5;r;05/01;1250,5\r\n"
            "3;3;\"Vin \"\"Château\"\"\";;12,345;\" d \";x;-12,35\r\n"
            "12;4;Reçu;;0;R;;0\r\n");
  bookexport::StringOutput totals;
  bookexport::writeTotalsCsv(dir.path(), bookexport::frenchCsvForm(), totals);
  EXPECT_TRUE(totals.text.starts_with(
      "\xef\xbb\xbfMois;Recettes;Dépenses;Solde\r\n1;1250,5;500;750,5\r\n2;0;0;0\r\n"))
      << totals.text;
  EXPECT_TRUE(totals.text.ends_with("\r\n12;0;0;0\r\nAnnée;1250,5;512,35;738,15\r\n"))
      << totals.text;
}

// A French spreadsheet reads "650.5" as a text and leaves it out of a SUM:
// the French form writes the amount that the number rules read whole as its
// number with a decimal comma, any other exactly as typed; the plain form
// keeps every amount as typed. The signed amount is to the cent in both.
TEST_F(BookCsv, TheFrenchFormWritesEachWholeAmountWithADecimalComma) {
  struct Case {
    const char* typed;
    const char* french;  // Montant;Dép/Rec;Date;Montant signé
    const char* plain;   // Montant,Dép/Rec,Date,Montant signé
  };
  const Case cases[] = {
      {"650.5", "650,5;r;;650,5", "650.5,r,,650.5"},
      {"1 250.50", "1250,5;r;;1250,5", "1 250.50,r,,1250.5"},
      {"10000", "10000;r;;10000", "10000,r,,10000"},
      {"0.1", "0,1;r;;0,1", "0.1,r,,0.1"},
      {"+12.50", "12,5;r;;12,5", "+12.50,r,,12.5"},
      {"-3", "-3;r;;-3", "-3,r,,-3"},
      {"0.615", "0,615;r;;0,61", "0.615,r,,0.61"},
      {"0.125", "0,125;r;;0,13", "0.125,r,,0.13"},
      {"12,50", "12,50;r;;12", "\"12,50\",r,,12"},
      {"7 euros", "7 euros;r;;7", "7 euros,r,,7"},
      {"abc", "abc;r;;0", "abc,r,,0"},
      {"=2+2", "\"'=2+2\";r;;0", "\"'=2+2\",r,,0"},
      {"", ";r;;0", ",r,,0"},
  };
  for (const Case& c : cases) {
    dir.write("cb4.dat", std::string("\"1\",\"a\",\"\",\"") + c.typed + "\",\"r\",\"\"\r\n");
    bookexport::StringOutput french;
    bookexport::writeEntriesCsv(dir.path(), bookexport::frenchCsvForm(), french);
    EXPECT_TRUE(french.text.ends_with(std::string("\r\n4;1;a;;") + c.french + "\r\n"))
        << c.typed << ": " << french.text;
    EXPECT_TRUE(entries(LineEnd::Lf).ends_with(std::string("\n4,1,a,,") + c.plain + "\n"))
        << c.typed << ": " << entries(LineEnd::Lf);
  }
}

// The guard over the entries' texts: a label, an account, a cheque number,
// a kind or a date that starts as a formula gets the apostrophe; an amount
// typed as a plain number does not, and one that is no plain number does.
TEST_F(BookCsv, EveryTextThatStartsAsAFormulaIsGuardedUnlessBrut) {
  dir.write("cb2.dat",
            "\"=1\",\"=1+1\",\"+33\",\"-3\",\"@d\",\"-05/01\"\r\n"
            "\"1\",\"-2+3\",\"\",\"-2+3\",\"r\",\"\"\r\n");
  const std::string headings = "Mois,Compte,Libellé,Chèque N°,Montant,Dép/Rec,Date,Montant signé\n";
  EXPECT_EQ(entries(LineEnd::Lf), headings +
                                      "2,\"'=1\",\"'=1+1\",\"'+33\",-3,\"'@d\",\"'-05/01\",-3\n"
                                      "2,1,\"'-2+3\",,\"'-2+3\",r,,-2\n");
  bookexport::BookCsvForm raw = bookexport::plainCsvForm();
  raw.csv.end = LineEnd::Lf;
  raw.csv.guard = bookexport::FormulaGuard::Off;
  bookexport::StringOutput out;
  bookexport::writeEntriesCsv(dir.path(), raw, out);
  EXPECT_EQ(out.text, headings + "2,=1,=1+1,+33,-3,@d,-05/01,-3\n2,1,-2+3,,-2+3,r,,-2\n");
}

TEST_F(BookCsv, AnEmptyBookIsTheHeadingsAlone) {
  EXPECT_EQ(entries(LineEnd::Lf),
            "Mois,Compte,Libellé,Chèque N°,Montant,Dép/Rec,Date,Montant signé\n");
  std::string zeros = "Mois,Recettes,Dépenses,Solde\n";
  for (int m = 1; m <= 12; ++m) zeros += std::to_string(m) + ",0,0,0\n";
  EXPECT_EQ(totals(LineEnd::Lf), zeros + "Année,0,0,0\n");
}

TEST_F(BookCsv, TotalsAreEachMonthsAsTheMonthlyTableCountsThemThenTheYears) {
  writeSampleBook();
  dir.write("cb5.dat",
            "\"1\",\"a\",\"\",\"0.1\",\"r\",\"\"\r\n"
            "\"1\",\"b\",\"\",\"0.2\",\"r\",\"\"\r\n"
            "\"1\",\"c\",\"\",\"abc\",\"d\",\"\"\r\n");
  EXPECT_EQ(totals(LineEnd::CrLf),
            "Mois,Recettes,Dépenses,Solde\r\n"
            "1,1250.5,500,750.5\r\n"
            "2,0,0,0\r\n"
            "3,0,12.35,-12.35\r\n"
            "4,0,0,0\r\n"
            "5,0.3,0,0.3\r\n"
            "6,0,0,0\r\n"
            "7,0,0,0\r\n"
            "8,0,0,0\r\n"
            "9,0,0,0\r\n"
            "10,0,0,0\r\n"
            "11,0,0,0\r\n"
            "12,0,0,0\r\n"
            "Année,1250.8,512.35,738.45\r\n");
}

// The error that `read` throws, or a failure of the test.
console::RunTimeError errorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const console::RunTimeError& e) {
    return e;
  }
  ADD_FAILURE() << "no error";
  return console::RunTimeError(console::ErrorCode::IllegalFunctionCall, "none");
}

TEST(BookMonths, AMonthFileThatCannotBeReadIsNamedWithItsError) {
  struct Case {
    const char* what;
    std::function<void(const testing_support::TempDir&)> spoil;
    console::ErrorCode code;
    const char* place;
  };
  const Case cases[] = {
      {"a missing file",
       [](const testing_support::TempDir& d) { std::filesystem::remove(d.path() / "cb7.dat"); },
       console::ErrorCode::FileNotFound, "cb7.dat"},
      {"a FIFO, which is never opened",
       [](const testing_support::TempDir& d) {
         std::filesystem::remove(d.path() / "cb2.dat");
         ASSERT_EQ(::mkfifo((d.path() / "cb2.dat").c_str(), 0644), 0);
       },
       console::ErrorCode::FileAccessError, "cb2.dat"},
      {"a folder",
       [](const testing_support::TempDir& d) {
         std::filesystem::remove(d.path() / "cb4.dat");
         std::filesystem::create_directory(d.path() / "cb4.dat");
       },
       console::ErrorCode::FileAccessError, "cb4.dat"},
      {"a file larger than any data file",
       [](const testing_support::TempDir& d) {
         ASSERT_EQ(::truncate((d.path() / "cb9.dat").c_str(),
                              static_cast<off_t>(console::kLargestDataFile + 1)),
                   0);
       },
       console::ErrorCode::OutOfMemory, "cb9.dat"},
      {"a second entry cut short",
       [](const testing_support::TempDir& d) {
         d.write("cb3.dat", "\"1\",\"a\",\"\",\"5\",\"r\",\"\"\r\n\"1\",\"b\",\"\"\r\n");
       },
       console::ErrorCode::InputPastEnd, "cb3.dat, écriture 2"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir folder;
    for (int m = 1; m <= 12; ++m) folder.write("cb" + std::to_string(m) + ".dat", "");
    c.spoil(folder);
    struct Nothing : bookexport::BookVisitor {
      void entry(const bookexport::EntryAt&) override {}
      void monthRead(int) override {}
    } nothing;
    const console::RunTimeError e =
        errorOf([&] { bookexport::readBookMonths(folder.path(), nothing); });
    EXPECT_EQ(e.code, c.code) << c.what << ": " << e.what();
    EXPECT_EQ(e.place, c.place) << c.what;
  }
}

TEST_F(BookCsv, AnAmountTooLargeForANumberIsNamedByItsEntry) {
  dir.write("cb5.dat",
            "\"1\",\"a\",\"\",\"5\",\"r\",\"\"\r\n\"1\",\"b\",\"\",\"1D400\",\"d\",\"\"\r\n");
  for (auto table : {bookexport::writeEntriesCsv, bookexport::writeTotalsCsv}) {
    const console::RunTimeError e = errorOf([&] { textOf(table, LineEnd::CrLf); });
    EXPECT_EQ(e.code, console::ErrorCode::Overflow);
    EXPECT_EQ(e.place, "cb5.dat, écriture 2");
  }
}

TEST_F(BookCsv, SumsTooLargeForANumberNameTheirMonthOrTheYear) {
  const std::string huge = "\"1\",\"a\",\"\",\"1.5D308\",\"r\",\"\"\r\n";
  dir.write("cb6.dat", huge + huge);
  console::RunTimeError e = errorOf([&] { totals(LineEnd::CrLf); });
  EXPECT_EQ(e.code, console::ErrorCode::Overflow);
  EXPECT_EQ(e.place, "cb6.dat");
  EXPECT_NE(entries(LineEnd::CrLf), "") << "each entry alone is a number";

  dir.write("cb6.dat", huge);
  dir.write("cb8.dat", huge);
  e = errorOf([&] { totals(LineEnd::CrLf); });
  EXPECT_EQ(e.code, console::ErrorCode::Overflow);
  EXPECT_EQ(e.place, "total de l'année");
}

}  // namespace
