/*
 * Checks the company letterhead as printed, byte for byte, with each line centred according to the
 * length of its text. A test fills a CompanyHeader, scripts one key for the printer check and one
 * for the closing wait, calls printHeader and compares the printer's text with the expected block.
 * Names of different lengths move only the name's line; the lines after it are shared through
 * kAfterName.
 */
#include "printing/letterhead_print.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/text/cp437.h"
#include "tests/printing/print_fixture.h"

namespace {

const std::string kCrLf = "\r\n";
// Both sequences carry their own line end, so each takes a line of the expected text.
const std::string kOn = "\x1b~11\r\n";
const std::string kOff = "\x1b~10\r\n";
const std::string kBand(20, '\xB0');
const std::string kRule70(70, '\xB2');

using print_testing::blanks;

class LetterheadPrint : public print_testing::PrintFixture {
 protected:
  tresovia::CompanyHeader header;
};

// The field lengths fix the columns in kAfterName: a text starts at 41 minus half its length, a
// half going to the even number. The address has 17 characters, so 41 - 8.5 = 32.5 gives column
// 32. Changing a field here means counting its line again.
tresovia::CompanyHeader headerNamed(const std::string& name) {
  tresovia::CompanyHeader h;
  h.companyName = name;
  h.address = "12 rue de la Paix";
  h.postCode = "75002";
  h.town = "Paris";
  h.phone = "0102030405";
  h.fax = "0102030406";
  h.registryNumber = "RCS 123";
  h.advert = "Le meilleur";
  return h;
}

// Lines 6 to 13 of the block, the same for every name below.
const std::string kAfterName =
    kOff + blanks(31) + "12 rue de la Paix" + kCrLf +               // 17 characters: column 32
    blanks(34) + "75002  Paris" + kCrLf +                           // 12: column 35
    blanks(23) + "Tel  0102030405  fax.  0102030406" + kCrLf +      // 33: 24.5 gives 24
    blanks(35) + "N\xF8  RCS 123" + kCrLf +                         // 11: 35.5 gives 36
    kOn + blanks(13) + kBand + "  Le meilleur  " + kBand + kCrLf +  // 55: 13.5 gives 14
    blanks(5) + kRule70 + kCrLf + kOff;

// Two bands, four blanks and the name make 64 characters: 41 - 32 = 9.
TEST_F(LetterheadPrint, TwentyCharacterNameStartsAtColumnNine) {
  header = headerNamed("ABCDEFGHIJKLMNOPQRST");
  terminal.type(" ");  // the printer check
  terminal.type(" ");  // the closing wait banner
  tresovia::printHeader(ui(), header);
  EXPECT_EQ(printed(), kCrLf + kOn + blanks(5) + kRule70 + kCrLf + blanks(8) + kBand + "  " +
                           "ABCDEFGHIJKLMNOPQRST" + "  " + kBand + kCrLf + kAfterName);
  EXPECT_EQ(con.screen.textAt(12, 18, 30), "VERIFIEZ L'IMPRIMANTE EN LIGNE");
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
  EXPECT_EQ(con.printer.column(), 1);
}

// Here 41 - 47 would be -6, so the line starts at column 1 instead. The printer breaks it after 80
// characters and the other 14 go on the next line.
TEST_F(LetterheadPrint, FiftyCharacterNameStartsAtColumnOneAndWraps) {
  const std::string name(50, 'N');
  header = headerNamed(name);
  terminal.type(" ");
  terminal.type(" ");
  tresovia::printHeader(ui(), header);
  std::string line4 = kBand + "  " + name + "  " + kBand;  // 94 characters
  EXPECT_EQ(printed(), kCrLf + kOn + blanks(5) + kRule70 + kCrLf + line4.substr(0, 80) + kCrLf +
                           line4.substr(80) + kCrLf + kAfterName);
}

// Labels and the blanks between fields stay when the fields are empty. The address has no
// characters at all, so its line is 40 blanks up to column 41.
TEST_F(LetterheadPrint, EmptyFieldsPrintAsCentredEmptyTexts) {
  header = tresovia::CompanyHeader{};
  terminal.type(" ");
  terminal.type(" ");
  tresovia::printHeader(ui(), header);
  // 44, 2, 13 and 4 characters: columns 19, 40, 34 (34.5 to even) and 39.
  std::string emptyBands = kBand + "    " + kBand;
  EXPECT_EQ(printed(), kCrLf + kOn + blanks(5) + kRule70 + kCrLf + blanks(18) + emptyBands + kCrLf +
                           kOff + blanks(40) + kCrLf + blanks(39) + "  " + kCrLf + blanks(33) +
                           "Tel    fax.  " + kCrLf + blanks(38) + "N\xF8  " + kCrLf + kOn +
                           blanks(18) + emptyBands + kCrLf + blanks(5) + kRule70 + kCrLf + kOff);
}

// With no key scripted the run stops at the printer check, the first wait, and the printer's file
// must not exist yet.
TEST_F(LetterheadPrint, NothingIsPrintedBeforeThePrinterIsConfirmed) {
  header = headerNamed("X");
  EXPECT_THROW(tresovia::printHeader(ui(), header), console::KeysExhausted);
  EXPECT_EQ(con.screen.textAt(12, 18, 30), "VERIFIEZ L'IMPRIMANTE EN LIGNE");
  EXPECT_FALSE(dir.exists("imprimante.prn"));
}

TEST_F(LetterheadPrint, TwoPrintsFollowOneAnotherInTheFile) {
  header = headerNamed("ABCDEFGHIJKLMNOPQRST");
  // Two keys for each of the two prints. The second must add to the file and not replace it, and
  // must start from the same printer state to give the same bytes.
  for (int i = 0; i < 4; ++i) terminal.type(" ");
  tresovia::printHeader(ui(), header);
  std::string once = printed();
  tresovia::printHeader(ui(), header);
  EXPECT_EQ(printed(), once + once);
}

}  // namespace
