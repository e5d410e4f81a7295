// The bank book read from its month files and written as comma-separated
// text: the entries as typed with their signed amounts, and the totals.
#include "export/book_csv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "console/storage/durable_file.h"
#include "console/text/run_time_error.h"
#include "export/book_months.h"
#include "tests/support/test_support.h"

namespace {

using bookexport::LineEnd;

// Each test starts from twelve empty months and overwrites those it needs. The files are read anew
// at each call of book(), so a test must write them before that call.
class BookCsv : public ::testing::Test {
 protected:
  // The twelve month files and nothing else: no other data file is read.
  BookCsv() {
    // An empty file is a month without entries, whereas a missing one is an error, so all twelve
    // must exist even for a test that uses one.
    for (int m = 1; m <= 12; ++m) dir.write("cb" + std::to_string(m) + ".dat", "");
  }
  // Entries in three months, their texts in code page 437 as the program
  // keeps them: accents, a quoted comma, fields that an older file left
  // unquoted (one holding double quotes), blanks kept inside quotes, both
  // kinds in either case, and a DOS end-of-file mark with a line after it.
  void writeSampleBook() {
    // A hexadecimal escape takes in every hexadecimal digit that follows it, so a letter from a to
    // f or a digit straight after one of these bytes would change the byte. Split the literal
    // there when editing the texts.
    dir.write("cb1.dat",
              "\"1\",\"Loyer, bureau\",\"123\",\"500\",\"D\",\"01/01\"\r\n"
              "\"2\",\"Caf\x82 \x85 Paris\",\"\",\"1 250.50\",\"r\",\"05/01\"\r\n");
    // The blanks around the d are kept in the text written out, yet the entry still counts as an
    // expense: 12.345 becomes -12.345.
    dir.write("cb3.dat", "\"3\",Vin \"Ch\x83teau\",,\"12.345\",\" d \",x\r\n");
    // The byte 0x1A ends the file for the reader, so entry 5 after it must appear neither among
    // the entries nor in the totals.
    dir.write("cb12.dat",
              "\"4\",\"Re\x87u\",\"\",\"0\",\"R\",\"\"\r\n\x1a"
              "\"5\",\"cach\x82\",\"\",\"9\",\"r\",\"\"\r\n");
  }
  bookexport::BookMonths book() const { return bookexport::readBookMonths(dir.path()); }

  testing_support::TempDir dir;
};

// The typed columns come out unchanged and the last column is computed: D or d makes the amount
// negative, R or r positive. "1 250.50" with r stays as typed in its own column and gives 1250.5,
// its blank ignored and its final zero dropped.
TEST_F(BookCsv, EntriesComeMonthByMonthAsTypedWithTheirSignedAmounts) {
  writeSampleBook();
  EXPECT_EQ(bookexport::entriesCsv(book(), LineEnd::CrLf),
            "Mois,Compte,Libellé,Chèque N°,Montant,Dép/Rec,Date,Montant signé\r\n"
            "1,1,\"Loyer, bureau\",123,500,D,01/01,-500\r\n"
            "1,2,Café à Paris,,1 250.50,r,05/01,1250.5\r\n"
            "3,3,\"Vin \"\"Château\"\"\",,12.345,\" d \",x,-12.345\r\n"
            "12,4,Reçu,,0,R,,0\r\n");
  EXPECT_EQ(bookexport::entriesCsv(book(), LineEnd::Lf),
            "Mois,Compte,Libellé,Chèque N°,Montant,Dép/Rec,Date,Montant signé\n"
            "1,1,\"Loyer, bureau\",123,500,D,01/01,-500\n"
            "1,2,Café à Paris,,1 250.50,r,05/01,1250.5\n"
            "3,3,\"Vin \"\"Château\"\"\",,12.345,\" d \",x,-12.345\n"
            "12,4,Reçu,,0,R,,0\n");
}

TEST_F(BookCsv, AnEmptyBookIsTheHeadingsAlone) {
  EXPECT_EQ(bookexport::entriesCsv(book(), LineEnd::Lf),
            "Mois,Compte,Libellé,Chèque N°,Montant,Dép/Rec,Date,Montant signé\n");
  // Unlike the entries, the totals keep a row for each month without entries, then add the year's
  // row.
  std::string zeros = "Mois,Recettes,Dépenses,Solde\n";
  for (int m = 1; m <= 12; ++m) zeros += std::to_string(m) + ",0,0,0\n";
  EXPECT_EQ(bookexport::totalsCsv(book(), LineEnd::Lf), zeros + "Année,0,0,0\n");
}

TEST_F(BookCsv, TotalsAreEachMonthsAsTheMonthlyTableCountsThemThenTheYears) {
  writeSampleBook();
  // 0.1 + 0.2 is slightly more than 0.3 in binary floating point, so the expected 0.3 also checks
  // that sums are written rounded. The amount "abc" counts as 0. For the year, 1250.5 + 0.3 =
  // 1250.8 and 500 + 12.345 = 512.345, which leaves 738.455.
  dir.write("cb5.dat",
            "\"1\",\"a\",\"\",\"0.1\",\"r\",\"\"\r\n"
            "\"1\",\"b\",\"\",\"0.2\",\"r\",\"\"\r\n"
            "\"1\",\"c\",\"\",\"abc\",\"d\",\"\"\r\n");
  EXPECT_EQ(bookexport::totalsCsv(book(), LineEnd::CrLf),
            "Mois,Recettes,Dépenses,Solde\r\n"
            "1,1250.5,500,750.5\r\n"
            "2,0,0,0\r\n"
            "3,0,12.345,-12.345\r\n"
            "4,0,0,0\r\n"
            "5,0.3,0,0.3\r\n"
            "6,0,0,0\r\n"
            "7,0,0,0\r\n"
            "8,0,0,0\r\n"
            "9,0,0,0\r\n"
            "10,0,0,0\r\n"
            "11,0,0,0\r\n"
            "12,0,0,0\r\n"
            "Année,1250.8,512.345,738.455\r\n");
}

// The error that `read` throws, or a failure of the test.
console::RunTimeError errorOf(const std::function<void()>& read) {
  // An exception of another type is not caught here and fails the test through gtest. When nothing
  // is thrown, the failure is recorded and a placeholder error returned, so the caller's own
  // checks still run.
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
         // Opening a FIFO for reading normally blocks until a writer comes, so a reader that
         // opened it would hang the test instead of failing it.
         std::filesystem::remove(d.path() / "cb2.dat");
         // ASSERT_EQ needs a function returning void and, when it fails, leaves this lambda alone:
         // the loop below still goes on to its checks.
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
         // truncate lengthens the empty file to one byte past the limit without any data being
         // written.
         ASSERT_EQ(::truncate((d.path() / "cb9.dat").c_str(),
                              static_cast<off_t>(console::kLargestDataFile + 1)),
                   0);
       },
       console::ErrorCode::OutOfMemory, "cb9.dat"},
      {"a second entry cut short",
       [](const testing_support::TempDir& d) {
         // The second entry has three of its six fields when the file ends. The place names the
         // entry as well as the file, counting from 1.
         d.write("cb3.dat", "\"1\",\"a\",\"\",\"5\",\"r\",\"\"\r\n\"1\",\"b\",\"\"\r\n");
       },
       console::ErrorCode::InputPastEnd, "cb3.dat, écriture 2"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir folder;
    // Every case gets a complete folder of its own, so the month it spoils is the only one that
    // can cause the error.
    for (int m = 1; m <= 12; ++m) folder.write("cb" + std::to_string(m) + ".dat", "");
    c.spoil(folder);
    const console::RunTimeError e = errorOf([&] { bookexport::readBookMonths(folder.path()); });
    EXPECT_EQ(e.code, c.code) << c.what << ": " << e.what();
    EXPECT_EQ(e.place, c.place) << c.what;
  }
}

TEST_F(BookCsv, AnAmountTooLargeForANumberIsNamedByItsEntry) {
  // The D marks an exponent, as E would: 1D400 is 10 to the power 400, while a double ends near
  // 1.8 x 10^308. The valid first entry shows that the place counts entries.
  dir.write("cb5.dat",
            "\"1\",\"a\",\"\",\"5\",\"r\",\"\"\r\n\"1\",\"b\",\"\",\"1D400\",\"d\",\"\"\r\n");
  for (auto table : {bookexport::entriesCsv, bookexport::totalsCsv}) {
    // book() is called inside the lambda, so the error is caught whether the reading or the table
    // throws it.
    const console::RunTimeError e = errorOf([&] { table(book(), LineEnd::CrLf); });
    EXPECT_EQ(e.code, console::ErrorCode::Overflow);
    EXPECT_EQ(e.place, "cb5.dat, écriture 2");
  }
}

TEST_F(BookCsv, SumsTooLargeForANumberNameTheirMonthOrTheYear) {
  // One such amount fits in a double, but two add up to 3 x 10^308, which does not. Both are in
  // month 6 at first, so the month's own sum overflows and the place is the file, with no entry
  // number.
  const std::string huge = "\"1\",\"a\",\"\",\"1.5D308\",\"r\",\"\"\r\n";
  dir.write("cb6.dat", huge + huge);
  console::RunTimeError e = errorOf([&] { bookexport::totalsCsv(book(), LineEnd::CrLf); });
  EXPECT_EQ(e.code, console::ErrorCode::Overflow);
  EXPECT_EQ(e.place, "cb6.dat");
  EXPECT_NE(bookexport::entriesCsv(book(), LineEnd::CrLf), "") << "each entry alone is a number";

  // With one amount in each of two months, both monthly sums fit and only the year's overflows.
  dir.write("cb6.dat", huge);
  dir.write("cb8.dat", huge);
  e = errorOf([&] { bookexport::totalsCsv(book(), LineEnd::CrLf); });
  EXPECT_EQ(e.code, console::ErrorCode::Overflow);
  EXPECT_EQ(e.place, "total de l'année");
}

}  // namespace
